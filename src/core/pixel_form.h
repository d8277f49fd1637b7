// SPDX-License-Identifier: MIT
#pragma once
// How one pixel is stored. The program makes pictures of two forms only, the
// 15-bit form of STR files and the 24-bit form of WAD files and saved bitmaps;
// a picture opened from a bitmap file keeps the file's own form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace strview {

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};

struct PixelForm {
    // 1, 2, 4, 8, 16, 24 or 32.
    int bitsPerPixel = 16;
    // The colour table of the 1, 2, 4 and 8-bit forms; it may hold fewer entries
    // than the bits can index, and an index past its end reads black.
    std::vector<Bgr> palette;
    // Where the channels sit in a 16 or 32-bit pixel word (little-endian).
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;

    // One 16-bit word: bits 10-14 red, 5-9 green, 0-4 blue, bit 15 unused.
    static PixelForm rgb15() { return {16, {}, 0x7C00, 0x03E0, 0x001F}; }
    // Three bytes: blue, green, red.
    static PixelForm bgr24() { return {24, {}, 0, 0, 0}; }
    // Four bytes: blue, green, red and one unused.
    static PixelForm xrgb32() { return {32, {}, 0x00FF0000, 0x0000FF00, 0x000000FF}; }
    static PixelForm indexed(int bits, std::vector<Bgr> palette) { return {bits, std::move(palette), 0, 0, 0}; }
    static PixelForm masked(int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
    {
        return {bits, {}, red, green, blue};
    }

    bool isIndexed() const noexcept { return bitsPerPixel <= 8; }
    bool is15Bit() const noexcept { return *this == rgb15(); }
    bool is24Bit() const noexcept { return bitsPerPixel == 24; }

    friend bool operator==(const PixelForm&, const PixelForm&) = default;
};

// The form's name as people read it: "15-bit", "24-bit", "32-bit", the bits
// of each channel where the masks are a file's own ("16-bit 5-6-5"), the
// size of the colour table ("8-bit, 256-colour table").
std::string pixelFormName(const PixelForm& form);

// Bytes of one row of pixel bytes: rows are padded to an even number of bytes.
// Widths are capped far below the point where this could overflow.
inline std::size_t paddedRowBytes(int bitsPerPixel, std::int64_t width)
{
    const auto bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel);
    return static_cast<std::size_t>(((bits + 15) / 16) * 2);
}

// The colour-table index of pixel x in a row of the 1, 4 or 8-bit form: the
// leftmost pixel sits in a byte's highest bits.
inline unsigned paletteIndexAt(const std::uint8_t* row, int bitsPerPixel, int x) noexcept
{
    const auto px = static_cast<unsigned>(x);
    const unsigned bits = static_cast<unsigned>(bitsPerPixel);
    const unsigned perByte = 8u / bits;
    const unsigned shift = (perByte - 1 - px % perByte) * bits;
    return (row[px / perByte] >> shift) & ((1u << bits) - 1);
}

}  // namespace strview
