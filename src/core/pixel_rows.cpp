// SPDX-License-Identifier: MIT
#include "core/pixel_rows.h"

#include "core/colour.h"
#include "core/little_endian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace strview {

namespace vector_rows {
// In pixel_rows_x86.cpp: null where the processor lacks the instructions.
const RowConversions* sse2() noexcept;
// Also null in a build for another processor or compiler, so the callers below test the pointer
// before using it.
const RowConversions* avx2() noexcept;
}  // namespace vector_rows

namespace {

// Every 15-bit colour widened to blue, green, red: one look-up a pixel, in a
// table of 128 KiB.
const std::array<std::uint32_t, 32768>& widenTable() noexcept
{
    static_assert(std::endian::native == std::endian::little, "the table's words are stored as they sit in memory");
    // Filled at the first call; the language makes other threads that arrive meanwhile wait until
    // it is complete.
    static const std::array<std::uint32_t, 32768> table = [] {
        std::array<std::uint32_t, 32768> t{};
        // Blue goes to the lowest byte, green to the next, red to the third, and the fourth stays
        // 0: pure red, 0x7C00, becomes 0x00FF0000, which memory holds as 00 00 FF 00.
        for (unsigned w = 0; w < 32768; ++w)
            t[w] = widen5(w) | (static_cast<std::uint32_t>(widen5(w >> 5)) << 8) |
                   (static_cast<std::uint32_t>(widen5(w >> 10)) << 16);
        return t;
    }();
    return table;
}

void rgb15ToBgr24(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    // Each pixel is stored as four bytes, the fourth overwritten by the next
    // pixel: one plain store instead of three byte stores.
    const std::uint32_t* widen = widenTable().data();
    std::size_t i = 0;
    // The last pixel is left out because its fourth byte would land past the row. With n = 2,
    // pixel 0 writes bytes 0 to 3 and the loop below writes 3 to 5. The test is i + 1 < n since n
    // - 1 would wrap when n is 0.
    for (; i + 1 < n; ++i) {
        // Dropping bit 15 keeps the index within the table's 32768 entries.
        const std::uint32_t bgr = widen[load16(in + 2 * i) & 0x7FFF];
        std::memcpy(out + 3 * i, &bgr, 4);
    }
    for (; i < n; ++i) {
        const std::uint32_t bgr = widen[load16(in + 2 * i) & 0x7FFF];
        std::memcpy(out + 3 * i, &bgr, 3);
    }
}

void rgb15ToXrgb32(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    const std::uint32_t* widen = widenTable().data();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t xrgb = widen[load16(in + 2 * i) & 0x7FFF] | 0xFF000000u;
        std::memcpy(out + 4 * i, &xrgb, 4);
    }
}

void bgr24ToRgb15(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        store16(out + 2 * i, narrowToRgb15(in[3 * i], in[3 * i + 1], in[3 * i + 2]));
}

void swapRedBlue(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        // All three bytes are read before any is written, which is what lets out be the same
        // memory as in.
        const std::uint8_t first = in[3 * i], middle = in[3 * i + 1], last = in[3 * i + 2];
        out[3 * i] = last;
        out[3 * i + 1] = middle;
        out[3 * i + 2] = first;
    }
}

std::uint64_t countTopBitWords(const std::uint8_t* bytes, std::size_t n)
{
    std::uint64_t count = 0;
    // In a little-endian word bit 15 is the top bit of the second byte, so only odd offsets are
    // read: with n = 5, bytes 1 and 3, the lone last byte ignored.
    for (std::size_t i = 1; i < n; i += 2)
        count += bytes[i] >> 7;
    return count;
}

// The order must follow the struct's fields: the first four functions share one signature, so two
// exchanged here would still compile.
constexpr RowConversions kPlain{"plain", rgb15ToBgr24, rgb15ToXrgb32, bgr24ToRgb15, swapRedBlue, countTopBitWords};

}  // namespace

// The vector forms also call this, for the pixels left over at the end of a row.
const RowConversions& plainRowConversions() noexcept
{
    return kPlain;
}

std::vector<const RowConversions*> rowConversionsHere()
{
    std::vector<const RowConversions*> here{&kPlain};
    for (const RowConversions* vector : {vector_rows::sse2(), vector_rows::avx2()})
        if (vector)
            here.push_back(vector);
    return here;
}

const RowConversions& rowConversions() noexcept
{
    // The widest form is tried first, and the choice is kept for later calls. The reference stays
    // valid because each set is a constant with static storage.
    static const RowConversions& chosen = []() -> const RowConversions& {
        if (const RowConversions* avx2 = vector_rows::avx2())
            return *avx2;
        if (const RowConversions* sse2 = vector_rows::sse2())
            return *sse2;
        return kPlain;
    }();
    return chosen;
}

}  // namespace strview
