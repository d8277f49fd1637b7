// SPDX-License-Identifier: MIT
// The PNG reader and writer: pictures kept exactly, every colour type read
// as the converter always read it, broken files refused with the right
// message, bands read as the whole.
#include "formats/png/png_file.h"
#include "formats/transfer.h"

#include "core/draw.h"
#include "core/errors.h"
#include "png_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace strview {
namespace {

using test::Bytes;
using test::PngHeader;
using test::TempDir;
using test::messageOf;

// Every row of a PNG file in memory, read in bands of `bandRows` rows.
Picture readPng(const Bytes& bytes, int bandRows = 1 << 30)
{
    const auto reader = openPngReader(std::make_unique<MemorySource>(bytes));
    const PictureInfo& info = reader->info();
    Picture picture = Picture::forOverwrite(info.form, info.width, info.height);
    for (int top = 0; top < info.height; top += bandRows)
        reader->readRows(top, std::min(bandRows, info.height - top), picture.mutableRow(top), picture.rowBytes());
    return picture;
}

bool samePixels(const Picture& a, const Picture& b)
{
    return a.form() == b.form() && a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.bits(), b.bits(), a.byteCount()) == 0;
}

Bgr rgb(int r, int g, int b)
{
    return Bgr{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)};
}

// Rows of `pixelBytes` bytes a pixel whose bytes differ everywhere.
std::vector<Bytes> patternRows(std::uint32_t width, std::uint32_t height, int pixelBytes)
{
    std::vector<Bytes> rows(height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t i = 0; i < width * pixelBytes; ++i)
            rows[y].push_back(static_cast<std::uint8_t>(i * 7 + y * 13 + (i * y) / 5));
    return rows;
}

TEST(PngFile, RoundTripKeepsEvery15BitColour)
{
    // 52 rows of 640 hold every one of the 32768 colours, then some again.
    const Picture str =
        test::make15(640, 52, [](int x, int y) { return static_cast<std::uint16_t>((y * 640 + x) % 32768); });
    TempDir dir;
    writeWholePicture(str, *createPngWriter(dir / "all.png", str.width(), str.height()));
    const Picture back = readWholePicture(*openPngReader(dir / "all.png"));
    Picture expected = Picture::blank(PixelForm::bgr24(), 640, 52);
    test::drawOnto(expected, str);
    EXPECT_TRUE(samePixels(back, expected));
    Picture again = Picture::blank(PixelForm::rgb15(), 640, 52);
    test::drawOnto(again, back);
    EXPECT_TRUE(samePixels(again, str));
}

struct ColourCase {
    const char* what;
    PngHeader header;
    Bytes scanline;
    std::vector<Bytes> chunks;
    std::vector<Bgr> expected;
};

TEST(PngFile, ReadsEveryColourTypeAsOpaque24BitPixels)
{
    const Bytes palette = {1, 2, 3, 40, 50, 60, 200, 210, 220};
    // 16-bit channels round to the nearest 8-bit value: 0x00FF is 1, 0x0080 is 0.
    const ColourCase cases[] = {
        {"grey, 1 bit", {3, 1, 1, 0}, {0b10100000}, {}, {rgb(255, 255, 255), rgb(0, 0, 0), rgb(255, 255, 255)}},
        {"grey, 2 bits",
         {4, 1, 2, 0},
         {0b00011011},
         {},
         {rgb(0, 0, 0), rgb(85, 85, 85), rgb(170, 170, 170), rgb(255, 255, 255)}},
        {"grey, 4 bits", {2, 1, 4, 0}, {0x3C}, {}, {rgb(51, 51, 51), rgb(204, 204, 204)}},
        {"grey, 8 bits", {2, 1, 8, 0}, {7, 250}, {}, {rgb(7, 7, 7), rgb(250, 250, 250)}},
        {"grey, 16 bits",
         {3, 1, 16, 0},
         {0x00, 0x80, 0x00, 0xFF, 0x12, 0x80},
         {},
         {rgb(0, 0, 0), rgb(1, 1, 1), rgb(18, 18, 18)}},
        {"grey and alpha", {1, 1, 8, 4}, {200, 0}, {}, {rgb(200, 200, 200)}},
        {"grey and alpha, 16 bits", {1, 1, 16, 4}, {0x01, 0xFF, 0, 0}, {}, {rgb(2, 2, 2)}},
        {"RGB, 8 bits", {2, 1, 8, 2}, {1, 2, 3, 250, 251, 252}, {}, {rgb(1, 2, 3), rgb(250, 251, 252)}},
        {"RGB, 16 bits", {1, 1, 16, 2}, {0x01, 0xFF, 0x00, 0xFF, 0xFE, 0x80}, {}, {rgb(2, 1, 254)}},
        {"RGBA: alpha is dropped",
         {2, 1, 8, 6},
         {10, 20, 30, 0, 40, 50, 60, 128},
         {},
         {rgb(10, 20, 30), rgb(40, 50, 60)}},
        {"RGBA, 16 bits", {1, 1, 16, 6}, {0x12, 0x80, 0x80, 0xFF, 0xFF, 0x7F, 0, 0}, {}, {rgb(18, 128, 255)}},
        {"palette, 8 bits",
         {2, 1, 8, 3},
         {2, 0},
         {test::pngChunk("PLTE", palette)},
         {rgb(200, 210, 220), rgb(1, 2, 3)}},
        {"palette, 2 bits, with transparency",
         {4, 1, 2, 3},
         {0b00011000},
         {test::pngChunk("PLTE", palette), test::pngChunk("tRNS", {0, 128})},
         {rgb(1, 2, 3), rgb(40, 50, 60), rgb(200, 210, 220), rgb(1, 2, 3)}},
        {"RGB with a transparent colour",
         {1, 1, 8, 2},
         {1, 2, 3},
         {test::pngChunk("tRNS", {0, 1, 0, 2, 0, 3})},
         {rgb(1, 2, 3)}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture picture = readPng(test::pngFile(c.header, {c.scanline}, c.chunks));
        ASSERT_TRUE(picture.form().is24Bit());
        ASSERT_EQ(picture.width(), static_cast<int>(c.expected.size()));
        ASSERT_EQ(picture.height(), 1);
        for (int x = 0; x < picture.width(); ++x)
            EXPECT_EQ(picture.pixel(x, 0), c.expected[x]) << "at " << x;
    }
}

TEST(PngFile, InterlacedPicturesReadAsPlainOnes)
{
    struct Size {
        std::uint32_t width, height;
    };
    for (const int depth : {8, 16})
        for (const Size size : {Size{1, 1}, Size{3, 2}, Size{13, 11}, Size{9, 40}}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", depth " +
                         std::to_string(depth));
            const int pixelBytes = 3 * depth / 8;
            const auto rows = patternRows(size.width, size.height, pixelBytes);
            const Picture plain = readPng(test::pngFile({size.width, size.height, depth, 2, 0}, rows));
            const Bytes interlaced =
                test::pngFile({size.width, size.height, depth, 2, 1}, test::adam7(rows, size.width, pixelBytes));
            EXPECT_TRUE(samePixels(readPng(interlaced), plain));
            EXPECT_TRUE(samePixels(readPng(interlaced, 3), plain));
        }
}

TEST(PngFile, ATallPictureReadInBandsIsTheWholeOne)
{
    // An odd width, so that each row has a byte of padding to be written.
    const std::uint32_t width = 37, height = 1000;
    const auto rows = patternRows(width, height, 3);
    for (const int interlace : {0, 1}) {
        SCOPED_TRACE(interlace ? "interlaced" : "plain");
        const Bytes file =
            test::pngFile({width, height, 8, 2, interlace}, interlace ? test::adam7(rows, width, 3) : rows);
        const Picture whole = readPng(file);
        for (std::uint32_t y = 0; y < height; y += 97)
            EXPECT_EQ(whole.pixel(5, static_cast<int>(y)), rgb(rows[y][15], rows[y][16], rows[y][17]));

        // Bands of 7 rows into memory with room between the rows, which stays as it was.
        const auto reader = openPngReader(std::make_unique<MemorySource>(file));
        const std::size_t rowBytes = paddedRowBytes(24, width), stride = rowBytes + 5;
        Bytes band(7 * stride);
        for (int top = 0; top < static_cast<int>(height); top += 7) {
            const int count = std::min(7, static_cast<int>(height) - top);
            std::fill(band.begin(), band.end(), 0xEE);
            reader->readRows(top, count, band.data(), stride);
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* row = band.data() + stride * i;
                ASSERT_EQ(std::memcmp(row, whole.row(top + i), rowBytes), 0) << "row " << top + i;
                ASSERT_EQ(row[rowBytes - 1], 0) << "padding of row " << top + i;
                ASSERT_EQ(row[rowBytes], 0xEE);
            }
        }
    }
}

TEST(PngFile, BrokenFilesAreRefused)
{
    const PngHeader rgb4x3{4, 3, 8, 2, 0};
    const auto rows = patternRows(4, 3, 3);
    const Bytes good = test::pngFile(rgb4x3, rows);
    const auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    const auto flipped = [&](std::size_t at) {
        Bytes b = good;
        b[at] ^= 0x01;
        return b;
    };
    const auto withHeader = [&](PngHeader h) { return test::pngFile(h, rows); };
    Bytes signatureOnly = cut(8);
    const auto append = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Bytes headerChunk = test::pngChunk("IHDR", test::pngHeaderData(rgb4x3));
    const Bytes end = test::pngChunk("IEND", {});
    // A chunk that says it is nearly 2 GB long, with none of its bytes there.
    Bytes hugeText = test::pngChunk("tEXt", {'a', 0, 'b'});
    hugeText[0] = 0x7F, hugeText[1] = 0xFF, hugeText[2] = 0xFF, hugeText[3] = 0xF0;

    Bytes bigTextData(5u << 20, 'x');
    bigTextData[1] = 0;
    const Bytes bigText = test::pngChunk("tEXt", bigTextData);

    // Text that inflates to 20 MiB: more than is ever kept of a file's chunks.
    Bytes zText{'Z', 0, 0};
    const Bytes packed = test::pngImageData({Bytes(20u << 20, 0)});
    zText.insert(zText.end(), packed.begin(), packed.end());

    const std::size_t idatCrcEnd = good.size() - end.size();
    constexpr const char* kNotValid = "PNG image is not valid";
    constexpr const char* kTooLarge = "Out of system resources";
    const struct {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"not a PNG file", {'B', 'M', 0, 0}, kNotValid},
        {"empty", {}, kNotValid},
        {"cut in the signature", cut(5), kNotValid},
        {"cut in the header", cut(20), kNotValid},
        {"cut in the image data", cut(idatCrcEnd - 10), kNotValid},
        {"the header's CRC wrong", flipped(8 + 8 + 13), kNotValid},
        {"the image data's CRC wrong", flipped(idatCrcEnd - 1), kNotValid},
        {"image data that isn't deflated",
         append(append(append(signatureOnly, headerChunk), test::pngChunk("IDAT", {1, 2, 3, 4, 5, 6})), end),
         kNotValid},
        {"rows missing", test::pngFile(rgb4x3, {rows[0], rows[1]}), kNotValid},
        {"no image data", append(append(signatureOnly, headerChunk), end), kNotValid},
        {"a palette picture without its palette", withHeader({4, 3, 8, 3, 0}), kNotValid},
        {"a depth that doesn't exist", withHeader({4, 3, 5, 2, 0}), kNotValid},
        {"width 0", withHeader({0, 3, 8, 2, 0}), kNotValid},
        {"width past 2^31", withHeader({0x80000000u, 3, 8, 2, 0}), kNotValid},
        {"wider than any picture we make", withHeader({(1u << 24) + 1, 1, 8, 2, 0}), kTooLarge},
        {"taller than any picture we make", withHeader({1, (1u << 24) + 1, 8, 2, 0}), kTooLarge},
        // Its few bytes of image data can't hold the picture: refused before
        // anything is made for it.
        {"more pixel bytes than its image data hold", withHeader({1u << 24, 1u << 24, 8, 2, 0}), kNotValid},
        {"a compressed text of 20 MiB", test::pngFile(rgb4x3, rows, {test::pngChunk("zTXt", zText)}), kTooLarge},
        {"a chunk of nearly 2 GB, cut short", append(append(signatureOnly, headerChunk), hugeText), kNotValid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf([&] { readPng(c.file); }), c.message) << c.what;

    // A text chunk past the limit on what is read of chunks is passed over:
    // the picture opens all the same.
    EXPECT_TRUE(samePixels(readPng(test::pngFile(rgb4x3, rows, {bigText})), readPng(good)));
}

// Every colour type at every depth, plain and interlaced, with the chunks
// real files carry: each opens at its own size.
TEST(PngFile, FilesOfEveryVarietyOpen)
{
    for (const auto& [name, bytes] : fixture::pngVariety()) {
        const std::uint32_t width = (std::uint32_t{bytes[16]} << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
        const std::uint32_t height =
            (std::uint32_t{bytes[20]} << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23];
        const Picture picture = readPng(bytes);
        EXPECT_EQ(picture.width(), static_cast<int>(width)) << name;
        EXPECT_EQ(picture.height(), static_cast<int>(height)) << name;
    }
}

// A header may claim any size in a few bytes; image data that can't inflate
// to it are refused before any memory is taken for it, and strconv says why.
TEST(PngFile, ImageDataTooShortForTheHeaderAreRefusedAtOnce)
{
    // 69 bytes: 1365 x 16,000,000, interlaced, one stored deflate block of
    // a single zero byte.
    const Bytes stored{0x78, 0x01, 0x01, 0x01, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x01};
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& chunk : {test::pngChunk("IHDR", test::pngHeaderData({1365, 16000000, 8, 2, 1})),
                               test::pngChunk("IDAT", stored), test::pngChunk("IEND", {})})
        file.insert(file.end(), chunk.begin(), chunk.end());
    ASSERT_EQ(file.size(), 69u);
    try {
        openPngReader(std::make_unique<MemorySource>(file));
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.describe(),
                  "PNG image is not valid (its image data are too short for a picture of 1365 x 16000000 pixels)");
    }
    // Enough bytes of image data for the picture pass the check, and are then
    // decoded as any others: here they are not deflate data at all.
    const PngHeader wide{1 << 20, 4, 8, 2, 0};
    Bytes roomy{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& chunk : {test::pngChunk("IHDR", test::pngHeaderData(wide)),
                               test::pngChunk("IDAT", Bytes(12 << 10, 0)), test::pngChunk("IEND", {})})
        roomy.insert(roomy.end(), chunk.begin(), chunk.end());
    const auto reader = openPngReader(std::make_unique<MemorySource>(roomy));
    EXPECT_EQ(reader->info().width, 1 << 20);

    // A chunk's length is a claim too: a 16-bit picture whose one IDAT chunk
    // says it holds 1 MiB, with the file ending a few bytes into it, has
    // image data of those few bytes only.
    const PngHeader deep{1 << 24, 1, 16, 2, 0};
    Bytes claimed{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes header = test::pngChunk("IHDR", test::pngHeaderData(deep));
    claimed.insert(claimed.end(), header.begin(), header.end());
    const Bytes idatStart{0x00, 0x10, 0x00, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x01, 0x01};
    claimed.insert(claimed.end(), idatStart.begin(), idatStart.end());
    try {
        openPngReader(std::make_unique<MemorySource>(claimed));
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.describe(),
                  "PNG image is not valid (its image data are too short for a picture of 16777216 x 1 pixels)");
    }
}

TEST(PngFile, FileFailuresAreTheFilesOwn)
{
    TempDir dir;
    EXPECT_EQ(messageOf([&] { readWholePicture(*openPngReader(dir / "missing.png")); }), "File not found");
    EXPECT_EQ(messageOf([&] { openPngReader(dir.path()); }), "File access denied");

    // An empty picture: refused before any file is made.
    EXPECT_EQ(messageOf([&] { writeWholePicture(Picture(), *createPngWriter(dir / "empty.png", 0, 0)); }),
              "There is no picture to save");
    EXPECT_EQ(messageOf([&] { createPngWriter(dir / "empty.png", 5, 0); }), "There is no picture to save");
    EXPECT_TRUE(test::listFolder(dir.path()).empty());

    // A write that fails, or a writer dropped before the end: the old file stays.
    const Bytes old{9, 8, 7};
    test::writeFile(dir / "keep.png", old);
    const Picture noise = test::make15(
        300, 300, [](int x, int y) { return static_cast<std::uint16_t>((x * 7919 + y * 104729) * 2654435761u >> 17); });
    EXPECT_EQ(messageOf([&] {
                  test::ScopedLimit limit(RLIMIT_FSIZE, 5000);
                  writeWholePicture(noise, *createPngWriter(dir / "keep.png", noise.width(), noise.height()));
              }),
              "File too large");
    {
        const auto writer = createPngWriter(dir / "keep.png", 4, 4);
        writer->band(0, 2);
        writer->writeBand();
    }
    EXPECT_EQ(test::readFile(dir / "keep.png"), old);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"keep.png"});
}

}  // namespace
}  // namespace strview
