#pragma once
// Channel conversions between the 5-bit channels of the 15-bit form and the
// 8-bit channels of every other form.
//
// Widening replicates the top bits into the bottom (0x1F -> 0xFF, so white
// stays white; a plain shift would give 0xF8). Narrowing picks the nearest of
// the 32 widened levels, a value halfway between two going to the lower, so
// that every 15-bit colour survives a trip through 24 bits unchanged and an
// edited colour lands on the closest level.

#include <array>
#include <cstdint>

namespace strview {

constexpr std::uint8_t widen5(unsigned v) noexcept
{
    return static_cast<std::uint8_t>(((v & 31u) << 3) | ((v & 31u) >> 2));
}

namespace detail {
constexpr std::array<std::uint8_t, 256> makeNarrowTable()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned c = 0; c < 256; ++c) {
        unsigned best = 0;
        for (unsigned v = 1; v < 32; ++v) {
            const int dBest = static_cast<int>(c) - widen5(best);
            const int dNext = static_cast<int>(c) - widen5(v);
            if (dNext * dNext < dBest * dBest)  // strictly nearer: ties keep the lower level
                best = v;
        }
        table[c] = static_cast<std::uint8_t>(best);
    }
    return table;
}
}  // namespace detail

inline constexpr std::array<std::uint8_t, 256> kNarrowTo5 = detail::makeNarrowTable();

constexpr std::uint8_t narrow8to5(std::uint8_t c) noexcept { return kNarrowTo5[c]; }

}  // namespace strview
