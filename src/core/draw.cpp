#include "core/draw.h"

#include "core/colour.h"
#include "core/little_endian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace strview {

namespace {

enum class TargetKind { rgb15, bgr24, xrgb32 };

TargetKind targetKindOf(const PixelForm& form)
{
    if (form.is15Bit())
        return TargetKind::rgb15;
    if (form.is24Bit())
        return TargetKind::bgr24;
    if (form == PixelForm::xrgb32())
        return TargetKind::xrgb32;
    throw std::logic_error("pictures are drawn only onto the 15, 24 or 32-bit forms");
}

// One channel of a 16 or 32-bit pixel word, scaled to 8 bits.
struct MaskChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::array<std::uint8_t, 256> scale{};  // used when bits <= 8

    explicit MaskChannel(std::uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        bits = 32 - std::countl_zero(mask) - shift;
        if (bits <= 8) {
            // The channel's bits repeated from the top down, as widen5 does for
            // the 15-bit form, so a 5-bit channel reads the same in every form.
            for (unsigned v = 0; v < (1u << bits); ++v) {
                unsigned wide = 0;
                for (int at = 8 - bits; at > -bits; at -= bits)
                    wide |= at >= 0 ? v << at : v >> -at;
                scale[v] = static_cast<std::uint8_t>(wide);
            }
        }
    }

    std::uint8_t operator()(std::uint32_t word) const noexcept
    {
        if (mask == 0)
            return 0;
        const std::uint32_t v = (word & mask) >> shift;
        if (bits <= 8)
            return scale[v];
        // A wider channel (10 bits and more) is rounded to the nearest 8-bit
        // level, not cut: 1023 of 1023 is 255, 3 of 1023 is 1. In 64 bits,
        // since v x 255 overflows 32 for a channel of 25 bits or more.
        const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
        return static_cast<std::uint8_t>((std::uint64_t{v} * 255 + top / 2) / top);
    }
};

// Every 15-bit colour widened to blue, green, red: one look-up a pixel, in a
// table of 128 KiB that stays in the cache.
const std::uint32_t* widenTable() noexcept
{
    static_assert(std::endian::native == std::endian::little, "the table's words are stored as they sit in memory");
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(32768);
        for (unsigned w = 0; w < 32768; ++w)
            t[w] = widen5(w) | (static_cast<std::uint32_t>(widen5(w >> 5)) << 8) |
                   (static_cast<std::uint32_t>(widen5(w >> 10)) << 16);
        return t;
    }();
    return table.data();
}

void rgb15ToBgr24(const std::uint8_t* in, std::uint8_t* out, int n) noexcept
{
    // Each pixel is stored as four bytes, the fourth overwritten by the next
    // pixel: one plain store instead of three byte stores.
    const std::uint32_t* widen = widenTable();
    int i = 0;
    for (; i + 1 < n; ++i) {
        const std::uint32_t bgr = widen[load16(in + 2 * i) & 0x7FFF];
        std::memcpy(out + 3 * i, &bgr, 4);
    }
    for (; i < n; ++i) {
        const std::uint32_t bgr = widen[load16(in + 2 * i) & 0x7FFF];
        std::memcpy(out + 3 * i, &bgr, 3);
    }
}

// GCC builds this loop twice, plain and for AVX2, and picks one when the
// program starts; vectorised it takes about a fifth of the time. The pick is
// the ELF loader's (ifunc): Windows builds have the plain loop.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("avx2", "default")))
#endif
void bgr24ToRgb15(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        store16(out + 2 * i, narrowToRgb15(in[3 * i], in[3 * i + 1], in[3 * i + 2]));
}

void rgb15ToXrgb32(const std::uint8_t* in, std::uint8_t* out, int n) noexcept
{
    const std::uint32_t* widen = widenTable();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t xrgb = widen[load16(in + 2 * i) & 0x7FFF] | 0xFF000000u;
        std::memcpy(out + 4 * i, &xrgb, 4);
    }
}

void bgr24ToXrgb32(const std::uint8_t* in, std::uint8_t* out, int n) noexcept
{
    for (int i = 0; i < n; ++i) {
        out[4 * i] = in[3 * i];
        out[4 * i + 1] = in[3 * i + 1];
        out[4 * i + 2] = in[3 * i + 2];
        out[4 * i + 3] = 0xFF;
    }
}

void encodeRow(TargetKind kind, const Bgr* in, std::uint8_t* out, int n) noexcept
{
    switch (kind) {
    case TargetKind::rgb15:
        for (int i = 0; i < n; ++i)
            store16(out + 2 * i, narrowToRgb15(in[i].b, in[i].g, in[i].r));
        break;
    case TargetKind::bgr24:
        for (int i = 0; i < n; ++i) {
            out[3 * i] = in[i].b;
            out[3 * i + 1] = in[i].g;
            out[3 * i + 2] = in[i].r;
        }
        break;
    case TargetKind::xrgb32:
        for (int i = 0; i < n; ++i) {
            out[4 * i] = in[i].b;
            out[4 * i + 1] = in[i].g;
            out[4 * i + 2] = in[i].r;
            out[4 * i + 3] = 0xFF;
        }
        break;
    }
}

// Converts one row segment: a fast path for the common pairs, otherwise
// through colours in chunks that stay in the cache.
void convertRow(const PixelForm& from, TargetKind to, const std::uint8_t* sourceRow, int x, int n,
                std::uint8_t* out)
{
    const int bytesPerTarget = to == TargetKind::rgb15 ? 2 : to == TargetKind::bgr24 ? 3 : 4;
    if (from.is15Bit()) {
        const std::uint8_t* in = sourceRow + 2 * static_cast<std::size_t>(x);
        if (to == TargetKind::rgb15)
            return void(std::memcpy(out, in, 2 * static_cast<std::size_t>(n)));
        if (to == TargetKind::bgr24)
            return rgb15ToBgr24(in, out, n);
        return rgb15ToXrgb32(in, out, n);
    }
    if (from.is24Bit()) {
        const std::uint8_t* in = sourceRow + 3 * static_cast<std::size_t>(x);
        if (to == TargetKind::bgr24)
            return void(std::memcpy(out, in, 3 * static_cast<std::size_t>(n)));
        if (to == TargetKind::rgb15)
            return bgr24ToRgb15(in, out, n);
        return bgr24ToXrgb32(in, out, n);
    }
    if (to == TargetKind::xrgb32 && from == PixelForm::xrgb32())
        return void(std::memcpy(out, sourceRow + 4 * static_cast<std::size_t>(x), 4 * static_cast<std::size_t>(n)));

    constexpr int kChunk = 1024;
    std::array<Bgr, kChunk> colours;
    for (int done = 0; done < n; done += kChunk) {
        const int m = std::min(kChunk, n - done);
        decodeRow(from, sourceRow, x + done, m, colours.data());
        encodeRow(to, colours.data(), out + static_cast<std::size_t>(done) * bytesPerTarget, m);
    }
}

}  // namespace

void decodeRow(const PixelForm& form, const std::uint8_t* row, int x, int n, Bgr* out)
{
    const auto paletteColour = [&form](unsigned index) {
        return index < form.palette.size() ? form.palette[index] : Bgr{};
    };
    switch (form.bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8: {
        for (int i = 0; i < n; ++i)
            out[i] = paletteColour(paletteIndexAt(row, form.bitsPerPixel, x + i));
        return;
    }
    case 16:
    case 32: {
        const MaskChannel red(form.redMask), green(form.greenMask), blue(form.blueMask);
        const std::size_t step = form.bitsPerPixel / 8;
        const std::uint8_t* in = row + step * static_cast<std::size_t>(x);
        for (int i = 0; i < n; ++i, in += step) {
            const std::uint32_t word = step == 2 ? load16(in) : load32(in);
            out[i] = Bgr{blue(word), green(word), red(word)};
        }
        return;
    }
    case 24: {
        const std::uint8_t* in = row + 3 * static_cast<std::size_t>(x);
        for (int i = 0; i < n; ++i, in += 3)
            out[i] = Bgr{in[0], in[1], in[2]};
        return;
    }
    default:
        throw std::logic_error("unknown pixel form");
    }
}

void drawRegion(const PixelTarget& target, const Picture& source, int sourceX, int sourceY)
{
    if (source.isEmpty() || sourceX < 0 || sourceY < 0 || sourceX >= source.width() || sourceY >= source.height())
        return;
    const TargetKind kind = targetKindOf(*target.form);
    const int columns = std::min(target.width, source.width() - sourceX);
    const int rows = std::min(target.height, source.height() - sourceY);
    for (int y = 0; y < rows; ++y)
        convertRow(source.form(), kind, source.row(sourceY + y), sourceX, columns,
                   target.data + target.stride * static_cast<std::size_t>(y));
}

Bgr Picture::pixel(int x, int y) const
{
    Bgr colour;
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        decodeRow(form_, row(y), x, 1, &colour);
    return colour;
}

}  // namespace strview
