// SPDX-License-Identifier: MIT
#pragma once
// Removing the temporary files being written when the program is asked to
// end by any signal whose default action ends it (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE, SIGQUIT, SIGXFSZ, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGSYS, SIGTRAP, SIGPWR, SIGSTKFLT, SIGIO and every real-time
// signal): the handler unlinks every listed file, then dies of the same
// signal, so the shell sees it. Only kill -9 can leave a temporary file
// behind, and the next ReplacingFile in the same folder removes it
// (replacing_file.h); where temporary files have no name until commit, only
// in the instant between naming and renaming.
// On Windows the same happens on Ctrl+C, Ctrl+Break and a closed console
// window, through the console's handler.
//
// A file must never be made and not yet listed, or renamed over its target
// and still listed, when the handler looks: both steps are taken under an
// InterruptGuard, which the handler waits out.

#include <filesystem>

namespace strview {

// Installs the handler for these signals, except those the program was
// started with ignored (as under nohup) and, unless `overOtherHandlers`,
// those something that came first already handles. A plug-in whose host
// library ends it on a signal without a thought for its files (libgimp)
// takes those over. Call once, before any thread starts.
enum class OtherHandlers { keep, takeOver };
void removeTemporaryFilesOnInterrupt(OtherHandlers others = OtherHandlers::keep);

// While one lives, this thread takes none of these signals, and a handler
// running on another thread waits before it reads the list. Once the
// handler has started, a new guard never returns: the program is ending.
// Hold it only across a few system calls. Guards nest within a thread.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// One temporary file on the handler's list. list() and unlist() are called
// under an InterruptGuard, by the code that makes and renames the file.
class TemporaryListing {
public:
    TemporaryListing() = default;
    ~TemporaryListing();
    TemporaryListing(const TemporaryListing&) = delete;
    TemporaryListing& operator=(const TemporaryListing&) = delete;

    // An absolute path, so the handler finds the file whatever the current
    // folder is by then.
    void list(std::filesystem::path absolutePath) noexcept;
    void unlist() noexcept;

private:
    friend struct TemporaryList;
    std::filesystem::path path_;
    TemporaryListing* prev_ = nullptr;
    TemporaryListing* next_ = nullptr;
    bool listed_ = false;
};

}  // namespace strview
