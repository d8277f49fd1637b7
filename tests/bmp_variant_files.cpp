// SPDX-License-Identifier: MIT
#include "bmp_variant_files.h"

#include "png_fixtures.h"

#include <cmath>

namespace strview::test {

namespace {

using fixture::colourTable;
using Fixture = fixture::Bmp;

// The first four have three different channel values each, so a reader that swaps channels gives a
// colour that does not match. White is the same in any order.
constexpr Bgr kColours[] = {{10, 20, 30}, {200, 100, 50}, {0, 255, 128}, {77, 1, 254}, {255, 255, 255}};

Bgr colourAt(std::size_t i)
{
    // Wraps round, so any index is in range: pixel 5 takes the colour of pixel 0 again.
    return kColours[i % std::size(kColours)];
}

// The casts keep the low 8 bits: entry 100 is blue 100, green 155, red 44 (300 - 256), and from
// entry 256 on the colours repeat from entry 0. tableColour() works out the same values, so the
// two formulas have to change together.
Bytes tableOf(std::size_t entries, int entryBytes = 4)
{
    Bytes table;
    for (std::size_t i = 0; i < entries; ++i) {
        const Bgr c{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(3 * i)};
        table.insert(table.end(), {c.b, c.g, c.r});
        if (entryBytes == 4)
            table.push_back(0);
    }
    return table;
}

// The colour indexed() expects for a palette index. It is computed apart from the table's bytes,
// so the expected colours never pass through the file layout.
Bgr tableColour(std::size_t i)
{
    return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(3 * i)};
}

// Rows of palette indices packed `bits` to a pixel, the leftmost in the
// highest bits, padded to 4 bytes, the bottom row first.
Bytes packIndices(const std::vector<std::vector<unsigned>>& rowsTopDown, int bits)
{
    Bytes out;
    for (auto row = rowsTopDown.rbegin(); row != rowsTopDown.rend(); ++row) {
        // Zeros first, because the indices are ORed in below; the unused low bits and the row's
        // padding then stay 0.
        Bytes packed(fixture::bmpRowBytes(bits, static_cast<int>(row->size())), 0);
        for (std::size_t x = 0; x < row->size(); ++x) {
            const std::size_t bit = x * static_cast<std::size_t>(bits);
            // At 2 bits, pixel 1 starts at bit 2 and is shifted left by 8 - 2 - 2 = 4, so index 3
            // becomes 0x30. This holds for 1, 2, 4 and 8 bits, where no pixel crosses a byte, and
            // needs indices below 2^bits, or they would spill into the neighbouring pixel.
            packed[bit / 8] |= static_cast<std::uint8_t>((*row)[x] << (8 - bits - bit % 8));
        }
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// Makes one set of indices and uses it twice: packed into the file's pixels, and looked up by
// tableColour() for the expected colours, which go in from the top row down.
BmpVariant indexed(std::string name, int bits, std::size_t tableEntries, int width, int height,
                   std::uint32_t headerSize = 40)
{
    const std::size_t reachable = std::size_t{1} << bits;
    std::vector<std::vector<unsigned>> rows;
    BmpVariant v{std::move(name), {}, width, height, {}};
    for (int y = 0; y < height; ++y) {
        rows.emplace_back();
        for (int x = 0; x < width; ++x) {
            // With 2 bits the top row runs 0, 3, 2, 1, 0, so neighbours differ and a pixel
            // unpacked from the wrong place shows.
            const auto index = static_cast<unsigned>((x * 7 + y * 3) % reachable);
            rows.back().push_back(index);
            // An index past the table's end is expected to read black: with 2 bits and 3 entries,
            // the pixel at x = 1 in the top row has index 3.
            v.colours.push_back(index < tableEntries ? tableColour(index) : Bgr{});
        }
    }
    // A colour count of 0 stands for the full 2^bits entries, so only shorter or longer tables
    // state theirs. The 16-byte header ends after the bits per pixel and has no such field, so a
    // table used with it has to be full.
    Fixture f{.headerSize = headerSize,
              .width = width,
              .height = height,
              .bitsPerPixel = static_cast<std::uint16_t>(bits),
              .coloursUsed = static_cast<std::uint32_t>(tableEntries == reachable ? 0 : tableEntries),
              .palette = tableOf(tableEntries),
              .pixels = packIndices(rows, bits)};
    v.file = f.build();
    return v;
}

BmpVariant os2Header24()
{
    BmpVariant v{"16-byte OS/2 2.x header, 24 bits", {}, 3, 2, {}};
    Bytes pixels;
    for (int fileRow = 0; fileRow < 2; ++fileRow) {
        for (int x = 0; x < 3; ++x) {
            const Bgr c = colourAt(static_cast<std::size_t>(fileRow * 3 + x));
            pixels.insert(pixels.end(), {c.b, c.g, c.r});
        }
        pixels.insert(pixels.end(), 3, 0);  // 9 bytes padded to 12
    }
    // The file's first row is the picture's bottom one, so the top row takes colours 3, 4 and 0 (5
    // wraps) and the bottom row 0, 1 and 2.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            v.colours.push_back(colourAt(static_cast<std::size_t>((1 - y) * 3 + x)));
    v.file = Fixture{.headerSize = 16, .width = 3, .height = 2, .pixels = pixels}.build();
    return v;
}

BmpVariant pngInside()
{
    constexpr int kWidth = 4, kHeight = 3;
    BmpVariant v{"a PNG file in place of the pixels", {}, kWidth, kHeight, {}};
    std::vector<Bytes> scanlines;
    for (int y = 0; y < kHeight; ++y) {
        scanlines.emplace_back();
        for (int x = 0; x < kWidth; ++x) {
            const Bgr c = colourAt(static_cast<std::size_t>(y * kWidth + x));
            // PNG stores red first and the top row first, so unlike the BMP rows these are neither
            // reversed nor flipped.
            scanlines.back().insert(scanlines.back().end(), {c.r, c.g, c.b});
            v.colours.push_back(c);
        }
    }
    const Bytes png = pngFile({.width = kWidth, .height = kHeight}, scanlines);
    // With a PNG inside, the header's bits per pixel are 0, as the PNG states its own depth. Width
    // and height have to match the PNG's, or the file is refused as not valid.
    v.file = Fixture{.width = kWidth,
                     .height = kHeight,
                     .bitsPerPixel = 0,
                     .compression = fixture::bmp::kPng,
                     .imageSize = static_cast<std::uint32_t>(png.size()),
                     .pixels = png}
                 .build();
    return v;
}

// Each row is coded by hand, from the bottom up, and has to add up to 5 pixels: 2 + 3, then 4 + 1,
// then 2 skipped + 3.
BmpVariant os2RunLength24()
{
    constexpr int kWidth = 5, kHeight = 3;
    BmpVariant v{"OS/2 24-bit run-length coding", {}, kWidth, kHeight, {}};
    const Bgr a = colourAt(0), b = colourAt(1), c = colourAt(2), d = colourAt(3), e = colourAt(4);
    const auto bgr = [](Bgr k) { return Bytes{k.b, k.g, k.r}; };
    Bytes data;
    const auto add = [&](const Bytes& more) { data.insert(data.end(), more.begin(), more.end()); };
    // The bottom row: a run of two, then three pixels as they are (9 bytes and one of padding).
    add({2}), add(bgr(a)), add({0, 3}), add(bgr(b)), add(bgr(c)), add(bgr(d)), add({0}), add({0, 0});
    // The middle row: four pixels as they are (12 bytes, no padding), a run of one.
    add({0, 4}), add(bgr(a)), add(bgr(b)), add(bgr(c)), add(bgr(d)), add({1}), add(bgr(e)), add({0, 0});
    // The top row: a jump two to the right, a run of three, the end.
    add({0, 2, 2, 0}), add({3}), add(bgr(e)), add({0, 1});
    // Pixels the data never set read black: the file has no colour table.
    v.colours = {Bgr{}, Bgr{}, e, e, e, a, b, c, d, e, a, a, b, c, d};
    // The compression number is the one for JPEG; the 64-byte OS/2 header is what makes it mean
    // 24-bit run-length coding.
    v.file = Fixture{.headerSize = 64,
                     .width = kWidth,
                     .height = kHeight,
                     .compression = fixture::bmp::kJpeg,
                     .imageSize = static_cast<std::uint32_t>(data.size()),
                     .pixels = data}
                 .build();
    return v;
}

// 10 bits a channel: each is rounded to the nearest of 256 levels.
BmpVariant tenBitChannels()
{
    const std::uint32_t values[] = {0, 1, 2, 3, 511, 512, 513, 1021, 1022, 1023};
    BmpVariant v{"32 bits with 10-bit channels", {}, static_cast<int>(std::size(values)), 1, {}};
    // Value 3 gives 0.75 and rounds to 1, where dropping the two low bits would give 0; value 2
    // gives 0.498 and rounds to 0.
    const auto level = [](std::uint32_t x) { return static_cast<std::uint8_t>(std::lround(x * 255.0 / 1023.0)); };
    Bytes pixels;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // The offsets 3 and 6 take each value through each channel once and give a pixel three
        // different values. The first has red 0, green 3 and blue 513, expected as 0, 1 and 128.
        const std::uint32_t r = values[i], g = values[(i + 3) % std::size(values)],
                            b = values[(i + 6) % std::size(values)];
        fixture::put32(pixels, (r << 20) | (g << 10) | b);
        v.colours.push_back(Bgr{level(b), level(g), level(r)});
    }
    // The masks match the shifts above: red from bit 20, green from bit 10, blue from bit 0. One
    // row of 4-byte pixels needs no padding.
    v.file = Fixture{.width = v.width,
                     .height = 1,
                     .bitsPerPixel = 32,
                     .compression = fixture::bmp::kBitFields,
                     .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                     .pixels = pixels}
                 .build();
    return v;
}

}  // namespace

// Order and names matter to the tests: bmp_variants_test.cpp takes the PNG variant as entry 7,
// counted from 0, and bmp_oracle_test.cpp leaves out names that contain "10-bit".
std::vector<BmpVariant> bmpVariants()
{
    return {
        indexed("2-bit colour table", 2, 4, 7, 3),
        indexed("2-bit colour table of 3 entries", 2, 3, 5, 2),
        indexed("1-bit colour table of 3 entries", 1, 3, 9, 2),
        indexed("4-bit colour table of 20 entries", 4, 20, 6, 3),
        indexed("8-bit colour table of 300 entries", 8, 300, 40, 2),
        indexed("16-byte OS/2 2.x header, 8 bits", 8, 256, 5, 2, 16),
        os2Header24(),
        pngInside(),
        os2RunLength24(),
        tenBitChannels(),
    };
}

}  // namespace strview::test
