// SPDX-License-Identifier: MIT
#pragma once
// Writes a file so that a failure never destroys the one it replaces: the
// bytes go to a temporary file beside the target, which is flushed and renamed
// over the target only by commit(). Until then the target keeps its old bytes;
// a ReplacingFile dropped without commit() removes its temporary file, and so
// does the interrupt handler (core/interrupt_cleanup.h) if the program is
// asked to end first.
//
// A destination may be standard output instead: the bytes go to an unnamed
// temporary file, which nothing can leave behind, and commit() copies them out
// whole, so a failure half-way never sends half a file down a pipe.
//
// On Linux, where the folder's file system has unnamed files (O_TMPFILE) and
// /proc is there, the temporary file has no name while it is written: even
// kill -9 leaves nothing. commit() names it only to rename it, so the one
// instant it is seen it has a temporary file's name, listed for the handler.
//
// Elsewhere (Windows, a file system without them) the temporary file is named
// ".NAME.strview-partial-XXXXXX" for a target NAME from the start, so one
// left by kill -9 says what it is and whose it was; the first ReplacingFile
// of a later run in the same folder removes it, once no writer holds it and
// it is some seconds old (where the system has file locks). NAME is cut short
// if need be so the whole stays within the folder's longest name.

#include "core/file.h"
#include "core/interrupt_cleanup.h"

#include <filesystem>

namespace strview {

// Where a new file goes: over the file at `path` (the common case, so a path
// stands for one), or down standard output, for a program whose user asked
// for that; `path` then only names it in failures.
struct Destination {
    Destination(std::filesystem::path file)
        : path(std::move(file))
    {
    }  // NOLINT(google-explicit-constructor)
    static Destination standardOutput(std::filesystem::path name)
    {
        Destination destination(std::move(name));
        destination.toStandardOutput = true;
        return destination;
    }

    std::filesystem::path path;
    bool toStandardOutput = false;
};

// The file a write to `path` replaces: the file itself, or through a link
// (and a chain of them) the file it points to, which a link to a file not
// there yet makes. A link is followed only where the system lets the user
// open one: in a shared folder (sticky and writable by all, as /tmp) only a
// link of the user's own or of the folder's owner, the rule of Linux's
// protected_symlinks; another is refused (Refusal::plantedLink), as it may
// be one planted to have the user's program write over a file of its
// choice. Windows has no such folders and follows every link.
std::filesystem::path replacedFile(const std::filesystem::path& path);

class ReplacingFile {
public:
    // Fails as creating the target itself would: a missing folder gives
    // "Invalid filename", a folder or a read-only file "File access denied";
    // a link as replacedFile() says.
    // The replacement keeps the permissions of the file it replaces, and its
    // owner and group where the program may set them.
    explicit ReplacingFile(const Destination& target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    File& file() noexcept { return file_; }
    // The temporary file's name: empty while it has none (an unnamed file
    // before commit(), or standard output's).
    const std::filesystem::path& temporaryPath() const noexcept { return temporary_; }

    // Bytes at a position of the new file, each position written once, with
    // runs of zeros (a file's missing pixels: millions of them from a few
    // header bytes) left as holes, which read as zeros and take no disk
    // where the file system keeps them. commit() makes the file as long as
    // the writes asked.
    void writeAt(std::uint64_t position, const std::uint8_t* bytes, std::size_t n);

    // Flushes, names (an unnamed file), closes and renames the temporary file
    // over the target.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    TemporaryListing listing_;
    File file_;
    std::uint64_t end_ = 0;  // of the bytes writeAt() was given
    bool toStandardOutput_ = false;
    bool committed_ = false;
};

}  // namespace strview
