#pragma once
// The top bit (bit 15) of an STR file's 16-bit words is no part of the
// colour: the window doesn't show it and BMP and PNG files, 24-bit, can't
// carry it, so converting there and back clears it. strconv's --info counts
// the words that have it set, so that a user can see whether a file uses it
// before sending it through a paint program.

#include "formats/picture_reader.h"

#include <cstddef>
#include <cstdint>

namespace strview {

// The words with bit 15 set in the rows of a reader of the 15-bit form, read
// a band at a time, never the whole picture at once.
std::uint64_t countTopBitWords(PictureReader& reader);

// The same for `bytes` bytes of little-endian 16-bit words; a last odd byte
// is half a word and counts for nothing.
std::uint64_t countTopBitWords(const std::uint8_t* words, std::size_t bytes);

}  // namespace strview
