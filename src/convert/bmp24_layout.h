#pragma once
// The BMP files that conversions stream: 24 bits a pixel, no compression,
// every row in the file. That is what Save as Bitmap writes and what paint
// programs write for a picture without transparency. The headers are read by
// the BMP reader's own parser, so a file is taken exactly as Open Bitmap
// takes it; every other variant is read whole, by the reader itself.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace strview {

// Bytes of one row in a 24-bit BMP file: 3 a pixel, rounded up to a multiple of 4.
inline std::size_t bmp24RowBytes(std::int64_t width)
{
    return static_cast<std::size_t>((3 * static_cast<std::uint64_t>(width) + 3) / 4 * 4);
}

struct Bmp24Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;  // rows stored from the top down, not the usual bottom up
    std::uint64_t pixelOffset = 0;
    std::size_t rowBytes() const { return bmp24RowBytes(width); }
};

// The layout of a BMP file when it is a streamable one, not empty, holding
// every row and within a picture's limits; otherwise nothing, and the file is
// left to the reader of every variant, which also gives any error its message.
std::optional<Bmp24Layout> probeStreamableBmp24(const std::filesystem::path& path);

}  // namespace strview
