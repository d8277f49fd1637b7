// SPDX-License-Identifier: MIT
#include "core/interrupt_cleanup.h"

#include "core/long_path_windows.h"
#include "core/session_end_windows.h"
#include "core/temporary_list.h"

#include <atomic>
#include <windows.h>

namespace strview {

namespace {

// Threads inside an InterruptGuard, and whether the handler has started.
// The console runs the handler on a thread of its own; it sets `ending` and
// then waits for `busy` to reach zero, and a new guard raises `busy` and then
// checks `ending`. Both are sequentially consistent, so one of the two
// always sees the other.
std::atomic<int> busy{0};
std::atomic<bool> ending{false};

thread_local int guardDepth = 0;

// Ctrl+C, Ctrl+Break, the console window closed, the user logging off or the
// system shutting down: the program ends, without its temporary files.
BOOL WINAPI onConsoleEvent(DWORD)
{
    detail::endWithoutTemporaryFiles();
}

}  // namespace

void detail::endWithoutTemporaryFiles()
{
    if (ending.exchange(true)) {
        // A second event while the first is being handled: it ends the program.
        ::Sleep(INFINITE);
    }
    while (busy.load() != 0)
        ::Sleep(0);
    // A thread of its own, not a signal: it may allocate, as the long form of
    // a path past 260 characters needs.
    TemporaryList::removeAll([](const std::filesystem::path& path) {
        try {
            ::DeleteFileW(systemPath(path).c_str());
        } catch (...) {
            ::DeleteFileW(path.c_str());
        }
    });
    // As cmd.exe reports a program ended by Ctrl+C. Other threads may hold
    // the C library's locks, so nothing of it runs on the way out.
    ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    // TerminateProcess does not return for the process itself.
    ::Sleep(INFINITE);
    __builtin_unreachable();
}

void removeTemporaryFilesOnInterrupt(OtherHandlers)
{
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptGuard::InterruptGuard()
{
    if (guardDepth++ > 0)
        return;
    busy.fetch_add(1);
    if (ending.load()) {
        // The handler is removing the files and the program is ending; let it
        // finish, with nothing more made or renamed.
        busy.fetch_sub(1);
        ::Sleep(INFINITE);
    }
}

InterruptGuard::~InterruptGuard()
{
    if (--guardDepth > 0)
        return;
    busy.fetch_sub(1);
}

}  // namespace strview
