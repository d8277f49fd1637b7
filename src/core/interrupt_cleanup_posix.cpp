// SPDX-License-Identifier: MIT
#include "core/interrupt_cleanup.h"

#include "core/temporary_list.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace strview {

namespace {

// Every signal whose default action ends the program and that is sent from
// outside or by a limit (a file-size limit's SIGXFSZ, a CPU-time limit's
// SIGXCPU, a timer's SIGALRM), not by a fault of the program's own (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT stay as they are). SIGSYS and SIGTRAP
// are faults' signals too, but are as often sent by kill or a seccomp
// filter's verdict, and end the program all the same.
constexpr int kSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGPIPE,   SIGQUIT, SIGXFSZ, SIGXCPU,
                            SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGSYS,  SIGTRAP,
#ifdef SIGPWR
                            SIGPWR,
#endif
#ifdef SIGSTKFLT
                            SIGSTKFLT,
#endif
                            SIGIO};

// Calls each(sig) for every signal above and every real-time signal, which
// ends the program by default too (SIGRTMIN is the C library's to say).
template <typename Each>
void forEachSignal(Each each)
{
    for (const int sig : kSignals)
        each(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        each(sig);
}

sigset_t interruptSignals()
{
    sigset_t set;
    ::sigemptyset(&set);
    forEachSignal([&](int sig) { ::sigaddset(&set, sig); });
    return set;
}

// Threads inside an InterruptGuard, and whether the handler has started.
// The handler sets `ending` and then waits for `busy` to reach zero; a new
// guard raises `busy` and then checks `ending`. Both are sequentially
// consistent, so one of the two always sees the other.
std::atomic<int> busy{0};
std::atomic<bool> ending{false};

thread_local int guardDepth = 0;
thread_local sigset_t maskBeforeGuard;

}  // namespace

namespace {

extern "C" void onInterrupt(int sig)
{
    ending.store(true);
    // Guards last a few system calls; a thread inside one finishes listing
    // or renaming its file, so the list is whole when read.
    while (busy.load() != 0)
        ::sched_yield();
    // Async-signal-safe: plain reads and unlink(2).
    TemporaryList::removeAll([](const std::filesystem::path& path) { ::unlink(path.c_str()); });

    // Die of the same signal, by its default action.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset(&byDefault.sa_mask);
    ::sigaction(sig, &byDefault, nullptr);
    sigset_t just;
    ::sigemptyset(&just);
    ::sigaddset(&just, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(sig);
}

}  // namespace

void removeTemporaryFilesOnInterrupt(OtherHandlers others)
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    // A second signal on this thread waits; the first one ends the program.
    action.sa_mask = interruptSignals();
    forEachSignal([&](int sig) {
        struct sigaction before {};
        // Ignored as the program was started (nohup), or handled already by
        // something that came first and is to be kept: left as they are.
        if (::sigaction(sig, nullptr, &before) != 0 || before.sa_handler == SIG_IGN ||
            (others == OtherHandlers::keep && before.sa_handler != SIG_DFL))
            return;
        ::sigaction(sig, &action, nullptr);
    });
}

InterruptGuard::InterruptGuard()
{
    if (guardDepth++ > 0)
        return;
    const sigset_t set = interruptSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &maskBeforeGuard);
    busy.fetch_add(1);
    if (ending.load()) {
        // The handler is removing the files and the program is ending; let it
        // finish, with nothing more made or renamed.
        busy.fetch_sub(1);
        for (;;)
            ::pause();
    }
}

InterruptGuard::~InterruptGuard()
{
    if (--guardDepth > 0)
        return;
    busy.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &maskBeforeGuard, nullptr);
}

}  // namespace strview
