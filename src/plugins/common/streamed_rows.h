#pragma once
// A picture whose rows lie end to end from the file's first byte, as many as
// its length holds (an STR file), decoded to 8-bit red, green, blue as the
// bytes of a stream come: the stream itself is never held, only the part of
// a row that has come so far and the rows decoded. Whatever is refused stops
// there: nothing more is decoded.

#include "formats/file_kind.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace strview::plugin {

class StreamedRows {
public:
    explicit StreamedRows(FileKind kind) : kind_(kind) {}

    // The stream's next bytes. Refuses a stream longer than kMaxHeldBytes
    // (stream_bytes.h) and a picture larger than the window opens.
    void add(const std::uint8_t* bytes, std::size_t n);

    // The rows whole so far; the width once a row is.
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }

    // The rows, width x 3 bytes each, end to end, in memory of std::malloc's
    // that the caller now owns (std::free); nothing once handed over.
    std::uint8_t* release() noexcept;

private:
    struct Free {
        void operator()(std::uint8_t* p) const noexcept { std::free(p); }
    };
    void grow(std::size_t bytes);

    FileKind kind_;
    std::uint64_t fed_ = 0;
    std::vector<std::uint8_t> partial_;  // bytes of rows not yet whole
    std::size_t rowBytes_ = 0;           // of a row in the file, once known
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint8_t, Free> rgb_;
    std::size_t capacity_ = 0;
};

}  // namespace strview::plugin
