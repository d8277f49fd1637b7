#pragma once
// The top bit (bit 15) of an STR file's 16-bit words is no part of the
// colour: the window doesn't show it and BMP and PNG files, 24-bit, can't
// carry it, so converting there and back clears it. --info counts the words
// that have it set, so that a user can see whether a file uses it before
// sending it through a paint program.

#include "core/file.h"

#include <cstdint>

namespace strview::cli {

// The words with bit 15 set among the first `words` words of the file, read
// from its start in bands, never the whole file at once.
std::uint64_t countTopBitWords(File& file, std::uint64_t words);

}  // namespace strview::cli
