// SPDX-License-Identifier: MIT
#include "core/draw.h"

#include "core/colour.h"
#include "core/little_endian.h"
#include "core/pixel_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace strview {

namespace {

// Draws pictures of any form onto 15, 24 or 32-bit pixel memory, one row segment at a time.
// drawRegion and drawSampled settle the bounds, then convertRow copies equal forms, converts
// common pairs directly and sends the rest through Bgr colours with decodeRow and encodeRow.
// drawSampled converts into the caller's scratch memory first and gathers the wanted columns from
// there. convertRow and decodeRow check neither x nor n against the row, so their callers must
// keep the segment inside it.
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

    explicit MaskChannel(std::uint32_t m)
        : mask(m)
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        // The width runs from the lowest set bit to the highest. For 0x7C00 there are 10 zeros
        // below and 17 above, so the shift is 10 and the width 32 - 17 - 10 = 5.
        bits = 32 - std::countl_zero(mask) - shift;
        if (bits <= 8) {
            // The channel's bits repeated from the top down, as widen5 does for
            // the 15-bit form, so a 5-bit channel reads the same in every form.
            for (unsigned v = 0; v < (1u << bits); ++v) {
                unsigned wide = 0;
                // Each pass places another copy of v lower down, until the 8 bits are full. For 5
                // bits and v = 22, the passes are at 3 and -2: 22 << 3 is 176, 22 >> 2 is 5, and
                // together they give 181. A 1-bit channel is repeated eight times, so 1 becomes
                // 255.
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
void convertRow(const PixelForm& from, TargetKind to, const std::uint8_t* sourceRow, int x, int n, std::uint8_t* out)
{
    const int bytesPerTarget = to == TargetKind::rgb15 ? 2 : to == TargetKind::bgr24 ? 3 : 4;
    // Equal forms are copied byte for byte, so bit 15 of a 15-bit word and the fourth byte of a
    // 32-bit pixel arrive as the source has them. The paths through encodeRow write 0 and 0xFF
    // there instead.
    if (from.is15Bit()) {
        const std::uint8_t* in = sourceRow + 2 * static_cast<std::size_t>(x);
        if (to == TargetKind::rgb15)
            return void(std::memcpy(out, in, 2 * static_cast<std::size_t>(n)));
        if (to == TargetKind::bgr24)
            return rowConversions().rgb15ToBgr24(in, out, static_cast<std::size_t>(n));
        return rowConversions().rgb15ToXrgb32(in, out, static_cast<std::size_t>(n));
    }
    if (from.is24Bit()) {
        const std::uint8_t* in = sourceRow + 3 * static_cast<std::size_t>(x);
        if (to == TargetKind::bgr24)
            return void(std::memcpy(out, in, 3 * static_cast<std::size_t>(n)));
        if (to == TargetKind::rgb15)
            return rowConversions().bgr24ToRgb15(in, out, static_cast<std::size_t>(n));
        return bgr24ToXrgb32(in, out, n);
    }
    if (to == TargetKind::xrgb32 && from == PixelForm::xrgb32())
        return void(std::memcpy(out, sourceRow + 4 * static_cast<std::size_t>(x), 4 * static_cast<std::size_t>(n)));

    // The colours sit in a fixed array on the stack, so a row of any width needs no allocation. A
    // segment of 2500 pixels goes in chunks of 1024, 1024 and 452.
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
    // A pixel may hold an index past the end of a short palette; it gets the default colour
    // instead of a read outside the palette.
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
        // Building a channel may fill a table of up to 256 entries, so it is done once for the
        // whole run of pixels and not inside the loop.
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
    default: throw std::logic_error("unknown pixel form");
    }
}

void drawRegion(const PixelTarget& target, const Picture& source, int sourceX, int sourceY)
{
    // A start outside the source draws nothing and leaves the target as it was. This also keeps
    // the subtractions below positive: with a source 100 wide, a start at 70 and a target 64 wide,
    // 30 columns are drawn and the rest of the target is untouched.
    if (source.isEmpty() || sourceX < 0 || sourceY < 0 || sourceX >= source.width() || sourceY >= source.height())
        return;
    const TargetKind kind = targetKindOf(*target.form);
    const int columns = std::min(target.width, source.width() - sourceX);
    const int rows = std::min(target.height, source.height() - sourceY);
    for (int y = 0; y < rows; ++y)
        convertRow(source.form(), kind, source.row(sourceY + y), sourceX, columns,
                   target.data + target.stride * static_cast<std::size_t>(y));
}

namespace {

// Picks the target row's pixels from a converted source row.
template <std::size_t kBytes>
void gatherRow(const std::uint8_t* converted, std::span<const int> columns, int first, std::uint8_t* out) noexcept
{
    // The converted bytes begin at source column `first`, not at column 0, hence the subtraction.
    // A column listed twice is simply copied twice.
    for (const int column : columns) {
        std::memcpy(out, converted + static_cast<std::size_t>(column - first) * kBytes, kBytes);
        out += kBytes;
    }
}

bool ascendingWithin(std::span<const int> places, int length)
{
    // Once the list is known to be sorted, checking its two ends bounds every place between them.
    // Equal neighbours pass, which magnification needs, since it shows one source pixel several
    // times.
    return !places.empty() && places.front() >= 0 && places.back() < length &&
           std::is_sorted(places.begin(), places.end());
}

}  // namespace

void drawSampled(const PixelTarget& target, const Picture& source, std::span<const int> columns,
                 std::span<const int> rows, std::vector<std::uint8_t>& scratch)
{
    // Nothing to show is no error, and it must be settled here because ascendingWithin refuses an
    // empty list.
    if (columns.empty() || rows.empty())
        return;
    if (!ascendingWithin(columns, source.width()) || !ascendingWithin(rows, source.height()) ||
        columns.size() > static_cast<std::size_t>(target.width) ||
        rows.size() > static_cast<std::size_t>(target.height))
        throw std::invalid_argument("sampled places must ascend inside the source and the target");
    const TargetKind kind = targetKindOf(*target.form);
    const std::size_t bytes = kind == TargetKind::xrgb32 ? 4 : kind == TargetKind::bgr24 ? 3 : 2;
    // The columns are converted a stretch of at most kStretch source pixels
    // at a time: a picture of millions of columns shown small is sampled
    // every few thousand, and converting all of them between the first and
    // the last would take a row's width of memory (16 MiB for 4,194,304
    // columns) to show a few hundred.
    constexpr int kStretch = 4096;
    // No stretch below spans more than kStretch source columns, nor more than the whole list does,
    // so the smaller of the two is enough scratch for each of them.
    const std::size_t widest =
        std::min<std::size_t>(static_cast<std::size_t>(columns.back() - columns.front()) + 1, kStretch);
    // The buffer only grows, so a smaller drawing after a larger one reuses the memory.
    if (scratch.size() < widest * bytes)
        scratch.resize(widest * bytes);
    const std::size_t rowBytes = columns.size() * bytes;
    // No valid row is -1, so the first line is always converted and the copy from the line above
    // never reaches before the target's start.
    int convertedRow = -1;
    for (std::size_t line = 0; line < rows.size(); ++line) {
        std::uint8_t* out = target.data + target.stride * line;
        // The rows ascend, so repeats of a source row are neighbours and the line just above
        // already holds the finished pixels.
        if (rows[line] == convertedRow) {  // the next line of a magnified pixel row
            std::memcpy(out, out - target.stride, rowBytes);
            continue;
        }
        convertedRow = rows[line];
        for (std::size_t at = 0; at < columns.size();) {
            const int first = columns[at];
            // A stretch holds at least one column, so the loop always advances. With columns 0,
            // 10, 20 and so on, the first stretch ends at 4090, because 4100 lies 4096 or more
            // from its start, and the next begins at 4100.
            std::size_t end = at + 1;
            while (end < columns.size() && columns[end] - first < kStretch)
                ++end;
            const std::span<const int> stretch = columns.subspan(at, end - at);
            convertRow(source.form(), kind, source.row(convertedRow), first, stretch.back() - first + 1,
                       scratch.data());
            std::uint8_t* into = out + at * bytes;
            // The pixel size is chosen once per stretch, so that gatherRow copies a size fixed at
            // compile time for each pixel.
            if (bytes == 4)
                gatherRow<4>(scratch.data(), stretch, first, into);
            else if (bytes == 3)
                gatherRow<3>(scratch.data(), stretch, first, into);
            else
                gatherRow<2>(scratch.data(), stretch, first, into);
            at = end;
        }
    }
}

// A place outside the picture gives the default colour, so callers need not test the bounds first.
Bgr Picture::pixel(int x, int y) const
{
    Bgr colour;
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        decodeRow(form_, row(y), x, 1, &colour);
    return colour;
}

}  // namespace strview
