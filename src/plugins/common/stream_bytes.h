#pragma once
// The bytes a host program hands a plug-in, as the readers take them: a file
// or device that can be read at any offset is read in place, nothing held;
// a stream of unknown length that the Qt plug-in reads (a pipe, a socket) is
// held whole first, since an STR file's height is its length, and refused
// past kMaxHeldBytes. (The gdk-pixbuf loader, fed in pieces, decodes them as
// they come instead: streamed_rows.h.)

#include "core/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace strview::plugin {

// The largest game pictures are a few megabytes, and a desktop program
// opening a thumbnail must not be made to take gigabytes.
inline constexpr std::size_t kMaxHeldBytes = std::size_t{256} << 20;

// Up to n bytes at that offset into destination: how many it read, 0 at the
// end, a failure raised as the host's own.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* destination, std::size_t n)>;
// Up to n bytes of the stream's next ones: how many, 0 at its end.
using ReadNext = std::function<std::size_t(std::uint8_t* destination, std::size_t n)>;

// `size` bytes read in place by readAt, which may read fewer than asked:
// it is asked again for the rest until it reads none (the file shrank, and
// the reader says what is missing).
std::unique_ptr<ByteSource> readInPlace(std::uint64_t size, ReadAt readAt);

// Bytes held in memory and owned.
class HeldBytes final : public ByteSource {
public:
    explicit HeldBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)), view_(bytes_) {}
    std::uint64_t size() const override { return view_.size(); }
    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override
    {
        return view_.copy(offset, destination, n);
    }

private:
    std::vector<std::uint8_t> bytes_;
    MemorySource view_;
};

// Appends bytes to `held`, refusing ("The file is too large to read from a
// stream") what would pass kMaxHeldBytes.
void holdMore(std::vector<std::uint8_t>& held, const std::uint8_t* bytes, std::size_t n);

// The whole stream read by readNext, held.
std::unique_ptr<ByteSource> holdWhole(const ReadNext& readNext);

}  // namespace strview::plugin
