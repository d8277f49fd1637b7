#pragma once
#ifndef STRVIEW_WAD_INTERNAL
#error "internal to the WAD format; include formats/wad/wad_file.h"
#endif
// Copying a stretch of one file to the same place in another without
// holding it in memory: Save in WAD takes the bytes around the block from the
// old file into the new one this way.

#include "core/file.h"

#include <cstdint>
#include <filesystem>

namespace strview {

// A file descriptor that closes itself.
class RawFd {
public:
    explicit RawFd(int fd = -1) noexcept : fd_(fd) {}
    RawFd(const RawFd&) = delete;
    RawFd& operator=(const RawFd&) = delete;
    ~RawFd();
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

// Copies the bytes [offset, offset + length) of the file open as `from` to
// the same offset of `to`. The kernel copies them (sharing the disk blocks
// where the file system can) when it is able to; otherwise they go through a
// buffer of a few hundred kilobytes. toFd is a descriptor of the same file
// as `to`, or -1 for none. Failures name `path`; a source that ends early
// gives "Read beyond end of file".
void copySameRange(int from, int toFd, File& to, std::uint64_t offset, std::uint64_t length,
                   const std::filesystem::path& path);

}  // namespace strview
