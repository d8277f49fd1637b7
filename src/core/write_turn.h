// SPDX-License-Identifier: MIT
#pragma once
// Writers of one file take turns. A WAD file is changed by reading its table
// (and, for pages put back, its block), making a whole new file beside it and
// renaming that over it (formats/wad/wad_file.h). Two writers at once would
// each build on the file as they read it, and the later rename would drop the
// other's change. So every such change holds the file's turn from before its
// first read to after its rename; a second writer waits for the turn, for a
// bounded time, and then fails naming the file ("level.wad is being written
// by another program").
//
// What is locked is a lock file beside the file, ".NAME.strview-lock", not
// the file itself. The rename puts a new file in the old one's place: a lock
// on the old file would not hold the new one, so a writer that opened the
// name just after the rename would lock the new file while the first still
// held the old. The lock file is never renamed, so every writer of one name
// meets on it, before the rename and after. Its lock is one the system lets
// go of with its holder however the holder ends, kill -9 included: flock(2)
// on Linux, a handle shared with no one on Windows. A killed writer leaves
// no lock; on Linux its lock file may stay (hidden, empty), which the next
// writer takes and removes.
//
// Links are followed as a write through them follows them
// (core/replacing_file.h), so writers by a link and by the file's own name
// take the same turn. In one process, a thread that holds a turn may take it
// again (the window holds it across its check and its writer's own); another
// thread waits as another process does.

#include <chrono>
#include <filesystem>

namespace strview {

class WriteTurn {
public:
    // Waits up to writeTurnWait() for the turn; fails with "File is being
    // written by another program" for `file`, or as making a file in its
    // folder fails. A folder that can't be written, or isn't there, takes
    // no write and needs no turn: the write then says what is wrong.
    explicit WriteTurn(const std::filesystem::path& file);
    ~WriteTurn();
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

private:
    std::filesystem::path lock_;
};

// How long a writer waits for another's turn: 20 seconds, time for another
// program to copy a WAD file of some hundreds of megabytes. The tests shorten
// it, in-process or by STRVIEW_WRITE_TURN_WAIT_MS in a program's environment.
std::chrono::milliseconds writeTurnWait();
void setWriteTurnWait(std::chrono::milliseconds wait) noexcept;

}  // namespace strview
