// SPDX-License-Identifier: MIT
#pragma once
// What the window read of the WAD file it shows, kept to tell later whether
// another program has written into the file since: before Save in WAD or a
// page write into that file the window asks first (Session::questionBeforeWrite).
// The file's identity, size and time say at once that it is as it was read;
// when they don't, its block is read again and compared with what was read
// by a checksum, so a file only touched, or written back with the same
// pixels, has not changed.

#include "core/file.h"
#include "core/picture.h"
#include "viewer/follow_settling.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace strview {

// A checksum of a picture's pixels, row by row (the rows' padding left out).
std::uint64_t checksumOf(const Picture& picture) noexcept;

class ReadMark {
public:
    ReadMark() = default;  // nothing read
    // `block` was just read from `file`.
    ReadMark(const std::filesystem::path& file, const Picture& block);

    bool isEmpty() const noexcept { return file_.empty(); }
    const std::filesystem::path& file() const noexcept { return file_; }

    // Whether the file is the one read, by name, identity, size and time: no
    // read needed.
    bool looksAsRead() const;
    // Whether `block`, read from the file now, is the block that was read.
    bool sameBlock(const Picture& block) const noexcept;

private:
    std::filesystem::path file_;
    std::optional<FileIdentity> identity_;
    FileStamp stamp_;
    int width_ = 0, height_ = 0;
    std::uint64_t checksum_ = 0;
};

}  // namespace strview
