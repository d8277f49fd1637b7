// SPDX-License-Identifier: MIT
#include "core/byte_source.h"

#include "core/errors.h"

#include <algorithm>
#include <cstring>

namespace strview {

namespace {
constexpr std::size_t kWindowBytes = 256 * 1024;
// Reads of this much or more go straight into place: the window pays for
// itself on small reads (headers, single rows), and would only add a copy, and
// fresh memory to copy through, to a band of rows.
constexpr std::size_t kDirectBytes = 32 * 1024;
// The window's first fill: a page. Each refill doubles it, up to the whole
// window, so that reading the header of a small file (or only its first
// bytes, to tell its kind) costs a small read, not a window's worth of bytes
// that the rows are then read again from.
constexpr std::size_t kFirstFillBytes = 4 * 1024;

// How many of n bytes from offset exist in something of the given size.
std::size_t available(std::uint64_t offset, std::size_t n, std::uint64_t size)
{
    return offset >= size ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
}
}  // namespace

std::size_t MemorySource::copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n)
{
    n = available(offset, n, bytes_.size());
    if (n > 0)
        std::memcpy(destination, bytes_.data() + offset, n);
    return n;
}

const std::filesystem::path& ByteSource::path() const
{
    static const std::filesystem::path none;
    return none;
}

FileSource::FileSource(File file)
    : file_(std::move(file)),
      size_(file_.size())
{
}

void FileSource::readAt(std::uint64_t offset, std::uint8_t* destination, std::size_t n)
{
    // A file that shrank while it was read fails here too.
    file_.seek(offset);
    file_.read(destination, n);
}

std::size_t FileSource::copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n)
{
    n = available(offset, n, size_);
    std::size_t done = 0;
    while (done < n) {
        const std::uint64_t at = offset + done;
        const std::size_t wanted = n - done;
        if (at >= windowStart_ && at - windowStart_ < windowLength_) {
            const auto from = static_cast<std::size_t>(at - windowStart_);
            const std::size_t m = std::min(wanted, windowLength_ - from);
            std::memcpy(destination + done, window_.get() + from, m);
            done += m;
        } else if (wanted >= kDirectBytes) {
            // A band of rows: straight into place, no copy.
            readAt(at, destination + done, wanted);
            done = n;
        } else {
            if (!window_) {
                windowCapacity_ = available(0, kWindowBytes, size_);
                window_ = std::make_unique_for_overwrite<std::uint8_t[]>(windowCapacity_);
                fillBytes_ = std::min(kFirstFillBytes, windowCapacity_);
            }
            const std::size_t length = available(at, fillBytes_, size_);
            windowLength_ = 0;  // nothing valid in it until the read has worked
            readAt(at, window_.get(), length);
            windowStart_ = at;
            windowLength_ = length;
            fillBytes_ = std::min(2 * fillBytes_, windowCapacity_);
        }
    }
    return n;
}

}  // namespace strview
