#pragma once
// The layout of a WAD file as the program walks it, shared by the reader, the
// writer, their tests and the benchmark; the window never needs it.
//
//   offset 0        4 bytes   first word, never examined
//   offset 4        4 bytes   N, the number of 8-byte entries
//   offset 8        8 N       the entries, skipped
//   offset 8 + 8N   4 bytes   S, the size of the pixel block
//   offset 12 + 8N  S bytes   the pixel block: rows of 256 pixels, red, green, blue
//
// All integers are 32-bit little-endian and unsigned. Offsets are worked out
// in 64 bits: 8 + 8N is below 2^35 and a row count times 768 below 2^32, so
// no sum of them can wrap.

#include "core/file.h"

#include <cstddef>
#include <cstdint>

namespace strview {

inline constexpr int kWadWidth = 256;
inline constexpr std::size_t kWadPixelBytes = 3;
inline constexpr std::size_t kWadRowBytes = kWadWidth * kWadPixelBytes;

// Where the pixel block lies, as the header says.
struct WadBlock {
    std::uint64_t offset = 0;  // first byte of the block
    std::uint32_t size = 0;    // S

    // Whole rows only: the S mod 768 bytes after the last of them form no row
    // and are neither read nor written.
    std::int64_t rows() const noexcept { return size / kWadRowBytes; }
    std::uint64_t wholeRowBytes() const noexcept { return static_cast<std::uint64_t>(rows()) * kWadRowBytes; }
};

// Walks the header of an opened WAD file, as Open WAD does, and checks that
// the block's whole rows are in the file: a header or rows that run past the
// end give "Read beyond end of file". The file is left at the block.
WadBlock findWadBlock(File& file);

// Exchanges the first and third byte of each 3-byte pixel, in place: the file
// stores red, green, blue and the picture's 24-bit form blue, green, red, and
// the same exchange turns either into the other.
void swapRedAndBlue(std::uint8_t* pixels, std::size_t pixelCount) noexcept;

}  // namespace strview
