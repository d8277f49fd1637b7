// SPDX-License-Identifier: MIT
#pragma once
// Channel conversions between the 5-bit channels of the 15-bit form and the
// 8-bit channels of every other form.
//
// Widening replicates the top bits into the bottom (0x1F -> 0xFF, so white
// stays white; a plain shift would give 0xF8). Narrowing picks the nearest of
// the 32 widened levels, a value halfway between two going to the lower, so
// that every 15-bit colour survives a trip through 24 bits unchanged and an
// edited colour lands on the closest level.

#include <cstdint>

namespace strview {

constexpr std::uint8_t widen5(unsigned v) noexcept
{
    return static_cast<std::uint8_t>(((v & 31u) << 3) | ((v & 31u) >> 2));
}

// (c x 31 + 131) / 256 is exactly the nearest widened level for every c, ties
// to the lower (a test checks all 256 against the search for the nearest);
// being plain arithmetic, a loop of it vectorises.
constexpr std::uint8_t narrow8to5(unsigned c) noexcept
{
    return static_cast<std::uint8_t>(((c & 0xFFu) * 31u + 131u) >> 8);
}

// One colour in the 15-bit word, bit 15 zero.
constexpr std::uint16_t narrowToRgb15(std::uint8_t blue, std::uint8_t green, std::uint8_t red) noexcept
{
    return static_cast<std::uint16_t>(narrow8to5(blue) | (narrow8to5(green) << 5) | (narrow8to5(red) << 10));
}

}  // namespace strview
