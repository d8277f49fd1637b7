// SPDX-License-Identifier: MIT
#pragma once
// The top bit (bit 15) of an STR file's 16-bit words is no part of the
// colour: the window doesn't show it and BMP and PNG files, 24-bit, can't
// carry it, so converting there and back clears it. The STR reader counts
// the words that have it set (its spare bits, picture_reader.h), so that a
// user can be told whether a file uses it before it goes through a paint
// program.

#include <cstddef>
#include <cstdint>

namespace strview {

// The words with bit 15 set in `bytes` bytes of little-endian 16-bit words;
// a last odd byte is half a word and counts for nothing.
std::uint64_t countTopBitWords(const std::uint8_t* words, std::size_t bytes);

}  // namespace strview
