#pragma once
// 24-bit pixels (blue, green, red) to words of the 15-bit form, as Draw
// converts them (bit 15 zero), but a whole row in vector registers where the
// processor has them: the conversion that BMP to STR spends its time in.

#include <cstddef>
#include <cstdint>

namespace strview {

// Each channel goes to the nearest of the 32 widened levels, ties to the
// lower: (c x 31 + 131) / 256 gives exactly that level for every c, with no
// table, so the compiler can vectorise it.
constexpr unsigned narrowChannel(unsigned c) noexcept
{
    return (c * 31 + 131) >> 8;
}

// n pixels from `in` to n little-endian words at `out`.
void narrowRowToRgb15(const std::uint8_t* in, std::uint8_t* out, std::size_t n) noexcept;

}  // namespace strview
