// SPDX-License-Identifier: MIT
#include "plugins/common/stream_bytes.h"

#include <algorithm>

namespace strview::plugin {

namespace {

// Serves byte ranges through the host's own read function, asking again after a short read until
// the request is filled or a read brings nothing.
class InPlace final : public ByteSource {
public:
    InPlace(std::uint64_t size, ReadAt readAt)
        : size_(size),
          readAt_(std::move(readAt))
    {
    }
    std::uint64_t size() const override { return size_; }
    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override
    {
        if (offset >= size_)
            return 0;
        // The check above keeps this subtraction from wrapping. With a size of 100, 64 bytes asked
        // for at offset 90 become 10.
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        std::size_t done = 0;
        while (done < n) {
            const std::size_t got = readAt_(offset + done, destination + done, n - done);
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

private:
    std::uint64_t size_;
    ReadAt readAt_;
};

}  // namespace

std::string streamTooLongText()
{
    // Shifting right by 20 turns bytes into MiB: 2^30 becomes 1024.
    return "The stream holds more than " + std::to_string(kMaxStreamBytes >> 20) +
           " MiB, the most that is read from a stream";
}

std::unique_ptr<ByteSource> readInPlace(std::uint64_t size, ReadAt readAt)
{
    return std::make_unique<InPlace>(size, std::move(readAt));
}

}  // namespace strview::plugin
