#pragma once
// Files of every kind strconv reads, built byte by byte, for the tests of the
// streaming conversions and of the command line.

#include "test_support.h"

#include <cstdint>

namespace strview::test {

// An STR file of whole rows of varied words (bit 15 set in some), then
// `trailing` bytes that make no row.
Bytes strFile(int rows, std::size_t trailing = 0);

// A WAD file: first word, `entries` entries, the block size, the block (rows
// of varied bytes plus `partial` bytes of no whole row) and `tail` bytes after it.
Bytes wadFile(std::uint32_t entries, int rows, std::size_t partial = 0, std::size_t tail = 0);

// A 24-bit BMP file with the 40-byte header, rows from the bottom up.
Bytes bmp24File(int width, int height);

// An 8-bit BMP file with a colour table of 256 colours.
Bytes bmp8File(int width, int height);

Bytes operator+(Bytes a, const Bytes& b);

}  // namespace strview::test
