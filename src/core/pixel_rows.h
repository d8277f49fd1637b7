// SPDX-License-Identifier: MIT
#pragma once
// The row conversions every open, save, conversion and paint goes through:
// 15-bit words to blue, green, red bytes and back, to the window's 32-bit
// pixels, red and blue exchanged (a PNG file's order), and the count of the
// words whose bit 15 is set.
//
// Each comes in a plain form, the reference, and in forms for the vector
// registers of the processor: SSE2, which every x86-64 has, and AVX2, taken
// when the processor running the program has it (asked once, at the first
// call). Every form gives the same bytes as the plain one for every input
// (tests/pixel_rows_test.cpp), so which one runs is no one's concern.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace strview {

// One set of the conversions, for one instruction set. `n` counts pixels
// (words, for the count: `bytes` bytes of 16-bit words, a last odd byte
// counting for nothing). Nothing is read or written beyond the n pixels.
struct RowConversions {
    const char* name;
    // Widened as widen5 does (core/colour.h): 0x1F becomes 0xFF; bit 15 is ignored.
    void (*rgb15ToBgr24)(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
    // The same, with a fourth byte 0xFF: the window's pixels.
    void (*rgb15ToXrgb32)(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
    // Narrowed as narrowToRgb15 does; bit 15 is 0.
    void (*bgr24ToRgb15)(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
    // n 3-byte pixels copied with their first and third bytes exchanged; `out`
    // is `in` (in place) or does not overlap it.
    void (*swapRedBlue)(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
    std::uint64_t (*countTopBitWords)(const std::uint8_t* words, std::size_t bytes);
};

// The plain loops.
const RowConversions& plainRowConversions() noexcept;

// Every form this processor can run, the plain one first: what the tests compare.
std::vector<const RowConversions*> rowConversionsHere();

// The fastest form this processor runs, chosen at the first call.
const RowConversions& rowConversions() noexcept;

}  // namespace strview
