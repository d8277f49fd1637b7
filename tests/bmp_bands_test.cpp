// SPDX-License-Identifier: MIT
// The BMP reader and writer a band of rows at a time: any band, in any order,
// gives the rows the whole picture has, and a file written in bands in any
// order is the file Save as Bitmap writes.
#include "formats/bmp/bmp_file.h"
#include "formats/registry.h"

#include "core/draw.h"
#include "core/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <random>

namespace strview {
namespace {

using test::drawOnto;
using test::Bytes;
using test::TempDir;
using fixture::colourTable;
using Fixture = fixture::Bmp;

constexpr Bgr kGrey{0x40, 0x50, 0x60};
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kBlue{255, 0, 0};

// Run-length data, command by command.
struct Rle {
    Bytes bytes;
    Rle& run(std::uint8_t count, std::uint8_t value) { return put({count, value}); }
    Rle& endOfLine() { return put({0, 0}); }
    Rle& endOfPicture() { return put({0, 1}); }
    Rle& jump(std::uint8_t dx, std::uint8_t dy) { return put({0, 2, dx, dy}); }
    // Indices as they are: `count` of them in `data`, padded to 16 bits.
    Rle& indices(std::uint8_t count, Bytes data)
    {
        put({0, count});
        put(data);
        if (data.size() % 2 == 1)
            bytes.push_back(0);
        return *this;
    }
    Rle& put(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

Bytes runLengthFile(int bits, int width, int height, const Rle& data)
{
    return Fixture{.width = width,
                   .height = height,
                   .bitsPerPixel = static_cast<std::uint16_t>(bits),
                   .compression = bits == 8 ? 1u : 2u,
                   .coloursUsed = 4,
                   .palette = colourTable({kGrey, kRed, kGreen, kBlue}),
                   .pixels = data.bytes}
        .build();
}

// The bytes must outlive the reader.
std::unique_ptr<PictureReader> readerOf(const Bytes& bytes)
{
    return openBmpReader(std::make_unique<MemorySource>(bytes));
}

// Every row of the picture in one call, `stride` bytes apart.
Bytes wholeRows(PictureReader& reader, std::size_t stride)
{
    Bytes rows(stride * static_cast<std::size_t>(reader.info().height), 0xAB);
    reader.readRows(0, reader.info().height, rows.data(), stride);
    return rows;
}

enum class Order { bottomUp, topDown, shuffled };

// The picture read in bands of `bandRows`, in the given order, each band
// into its own buffer of a wider stride and then copied into place.
Bytes rowsInBands(PictureReader& reader, int bandRows, Order order, std::mt19937& random)
{
    const int height = reader.info().height;
    const std::size_t rowBytes = paddedRowBytes(reader.info().form.bitsPerPixel, reader.info().width);
    const std::size_t stride = rowBytes + 6;
    std::vector<int> tops;
    for (int top = 0; top < height; top += bandRows)
        tops.push_back(top);
    if (order == Order::bottomUp)
        std::reverse(tops.begin(), tops.end());
    if (order == Order::shuffled)
        std::shuffle(tops.begin(), tops.end(), random);
    Bytes rows(rowBytes * static_cast<std::size_t>(height));
    for (int top : tops) {
        const int count = std::min(bandRows, height - top);
        Bytes band(stride * static_cast<std::size_t>(count), 0xAB);
        reader.readRows(top, count, band.data(), stride);
        for (int i = 0; i < count; ++i)
            std::memcpy(rows.data() + rowBytes * static_cast<std::size_t>(top + i),
                        band.data() + stride * static_cast<std::size_t>(i), rowBytes);
    }
    return rows;
}

// Bands of every size from 1 row to the whole picture, in every order, from
// a fresh reader each time and from one reader that has read all the others.
void expectBandsEqualWhole(const Bytes& file, const char* name)
{
    const auto first = readerOf(file);
    const std::size_t rowBytes = paddedRowBytes(first->info().form.bitsPerPixel, first->info().width);
    const Bytes whole = wholeRows(*first, rowBytes);
    const auto shared = readerOf(file);
    std::mt19937 random(7);
    for (int bandRows = 1; bandRows <= first->info().height; ++bandRows)
        for (Order order : {Order::bottomUp, Order::topDown, Order::shuffled}) {
            const auto fresh = readerOf(file);
            ASSERT_EQ(rowsInBands(*fresh, bandRows, order, random), whole)
                << name << ", bands of " << bandRows << ", order " << static_cast<int>(order);
            ASSERT_EQ(rowsInBands(*shared, bandRows, order, random), whole)
                << name << ", one reader, bands of " << bandRows << ", order " << static_cast<int>(order);
        }
    EXPECT_EQ(wholeRows(*shared, rowBytes), whole) << name << ": whole again after every band";
}

// --- Reading in bands -----------------------------------------------------

TEST(BmpBands, RunLengthBandsEqualTheWholePicture)
{
    // 40 rows: more than the rows between two of the decoder's checkpoints,
    // so bands start from checkpoints, from where the last band stopped and
    // from the start of the data.
    struct Case {
        const char* name;
        int bits;
        Rle data;
    };
    Rle rows8;
    for (int y = 0; y < 10; ++y)
        rows8.run(static_cast<std::uint8_t>(2 + y % 4), static_cast<std::uint8_t>(y % 4))
            .indices(3, {1, 2, 3})
            .endOfLine();
    rows8.jump(2, 13);  // from row 10 to row 23, across a checkpoint
    for (int y = 23; y < 31; ++y)
        rows8.run(9, static_cast<std::uint8_t>(1 + y % 3)).endOfLine();  // past the right edge
    rows8.endOfPicture().run(7, 1);                                      // rows 31 up stay entry 0

    Rle rows4;
    for (int y = 0; y < 5; ++y)
        rows4.run(5, 0x12).indices(3, {0x31, 0x20}).endOfLine();
    rows4.jump(0, 20).run(3, 0x33).jump(1, 0).indices(2, {0x21});
    for (int y = 25; y < 34; ++y)
        rows4.run(static_cast<std::uint8_t>(y % 7), 0x23).endOfLine();
    rows4.run(4, 0x11).put({3});  // the data stop inside a command

    Rle pastTop;
    pastTop.run(3, 1).endOfLine().run(2, 2).jump(1, 255).run(7, 3);

    Rle longRowThenEnds;
    for (int i = 0; i < 50; ++i)
        longRowThenEnds.run(200, static_cast<std::uint8_t>(i % 4));
    for (int i = 0; i < 45; ++i)
        longRowThenEnds.endOfLine();
    longRowThenEnds.run(7, 2);

    Rle rowByRowJumps;
    for (int y = 0; y < 39; ++y)
        rowByRowJumps.jump(static_cast<std::uint8_t>(y % 3), 1).run(2, static_cast<std::uint8_t>(y % 4));
    rowByRowJumps.run(9, 3).endOfLine().endOfLine().run(1, 1);

    const Case cases[] = {
        {"8 bits: runs, indices, a jump up 13 rows, an end of picture below the top", 8, rows8},
        {"4 bits: a jump up 20 rows, then data that stop short", 4, rows4},
        {"a jump past the top", 8, pastTop},
        {"one long row, then ends of line past the top", 8, longRowThenEnds},
        {"a jump up one row at a time to the top row", 8, rowByRowJumps},
        {"no data at all", 4, Rle{}},
    };
    for (const Case& c : cases)
        expectBandsEqualWhole(runLengthFile(c.bits, 7, 40, c.data), c.name);
}

TEST(BmpBands, RunLengthBandsDrawWhatTheDataSay)
{
    // The first rows of the 8-bit case above, checked pixel by pixel, so the
    // decoder that all bands share is known to be right, not only consistent.
    Rle data;
    data.run(2, 1).indices(3, {2, 3, 1}).endOfLine().jump(1, 1).run(9, 2).endOfPicture();
    const Bytes file = runLengthFile(8, 7, 4, data);
    const auto reader = readerOf(file);
    const Picture picture = [&] {
        Picture p = Picture::forOverwrite(reader->info().form, 7, 4);
        reader->readRows(0, 4, p.mutableBits(), p.rowBytes());
        return p;
    }();
    const Bgr g = kGrey;
    const std::vector<std::vector<Bgr>> expected = {
        {g, g, g, g, g, g, g},
        {g, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen},
        {g, g, g, g, g, g, g},
        {kRed, kRed, kGreen, kBlue, kRed, g, g},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(picture.pixel(x, y), expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                << x << "," << y;
}

TEST(BmpBands, PlainBandsEqualTheWholePicture)
{
    // Bottom-up and top-down rows, in forms whose rows are and aren't padded
    // alike on disk and in memory, with pixel data that stop short.
    for (int bits : {1, 8, 24, 32})
        for (int sign : {1, -1}) {
            const int width = 5;
            const std::size_t fileRow = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
            Bytes pixels(fileRow * 9 - fileRow / 2);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<std::uint8_t>(i * 13 + 5);
            const Fixture f{.width = width,
                            .height = 11 * sign,
                            .bitsPerPixel = static_cast<std::uint16_t>(bits),
                            .coloursUsed = bits <= 8 ? 2u : 0u,
                            .palette = bits <= 8 ? colourTable({kGrey, kRed}) : Bytes{},
                            .pixels = pixels};
            const std::string name = std::to_string(bits) + " bits, height " + std::to_string(11 * sign);
            expectBandsEqualWhole(f.build(), name.c_str());
        }
}

TEST(BmpBands, AWholeBottomUpPictureLargerThanTheCacheReadsAsItsRowsOneByOne)
{
    // 640 x 300 in 24 bits: rows alike on disk and in memory, so the whole
    // picture is read and turned over a few hundred kilobytes at a time, in
    // pieces of rows that do not divide the height; the data stop short
    // in the middle of a row of the top piece.
    const int width = 640, height = 300;
    const std::size_t fileRow = 3 * width;
    Bytes pixels(fileRow * 260 + 1000);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 13 + i / 7);
    const Bytes file = Fixture{.width = width, .height = height, .pixels = pixels}.build();
    const auto reader = readerOf(file);
    const Bytes whole = wholeRows(*reader, fileRow);
    std::mt19937 random(7);
    EXPECT_EQ(rowsInBands(*readerOf(file), 1, Order::topDown, random), whole);
    // The bottom row is the file's first; the top rows are missing and read zero.
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + fileRow, whole.end() - fileRow));
    EXPECT_TRUE(std::all_of(whole.begin(), whole.begin() + fileRow, [](std::uint8_t b) { return b == 0; }));
}

TEST(BmpBands, TheOrderIsTheFiles)
{
    const Bytes bottomUp = Fixture{.width = 2, .height = 3}.build();
    const Bytes topDown = Fixture{.width = 2, .height = -3}.build();
    EXPECT_EQ(readerOf(bottomUp)->order(), RowOrder::bottomUp);
    EXPECT_EQ(readerOf(topDown)->order(), RowOrder::topDown);
}

TEST(BmpBands, TinyFilesClaimingHugePicturesGiveBandsFromTheirFewBytes)
{
    // Each file is a few dozen bytes yet asks for 16384 x 16384 pixels, 768
    // MB in 24 bits: within the picture limits, so the window would make the
    // picture, but read a band at a time (as strconv does) each band costs
    // its own memory only.
    const int side = 16384;
    const std::size_t rowBytes = paddedRowBytes(24, side);
    const int bandRows = 4;
    Bytes band(rowBytes * bandRows);
    const auto pixelOf = [&](int row, int x) {
        const std::uint8_t* p =
            band.data() + rowBytes * static_cast<std::size_t>(row) + 3 * static_cast<std::size_t>(x);
        return Bgr{p[0], p[1], p[2]};
    };

    // 24 bits with no pixel data at all: every band reads zero.
    const Bytes empty = Fixture{.width = side, .height = side}.build();
    ASSERT_EQ(empty.size(), 54u);
    const auto plain = readerOf(empty);
    ASSERT_EQ(plain->info().width, side);
    ASSERT_EQ(plain->info().height, side);
    for (int top : {0, side / 2, side - bandRows}) {
        std::fill(band.begin(), band.end(), 0xAB);
        plain->readRows(top, bandRows, band.data(), rowBytes);
        EXPECT_TRUE(std::all_of(band.begin(), band.end(), [](std::uint8_t b) { return b == 0; })) << top;
    }

    // 4-bit run-length data that draw a run in the bottom row and jump 100
    // rows up for another, then end; the rest of the 120 bytes are ignored.
    Rle data;
    data.run(255, 0x01).endOfLine().jump(10, 100).run(4, 0x22).endOfPicture();
    Fixture f{.width = side,
              .height = side,
              .bitsPerPixel = 4,
              .compression = 2,
              .coloursUsed = 4,
              .palette = colourTable({kGrey, kRed, kGreen, kBlue}),
              .pixels = data.bytes};
    f.pixels.resize(120 - 14 - 40 - 16);
    const Bytes tiny = f.build();
    ASSERT_EQ(tiny.size(), 120u);
    const auto rle = readerOf(tiny);
    ASSERT_EQ(rle->info().form, PixelForm::bgr24());
    // From the top down, the band with the run of row 101 last but one and
    // the bottom row's band last: each band is decoded from a checkpoint.
    for (int top = 0; top < side; top += side / 16) {
        rle->readRows(top, bandRows, band.data(), rowBytes);
        for (int x : {0, side / 2, side - 1})
            EXPECT_EQ(pixelOf(0, x), kGrey) << top << "," << x;
    }
    rle->readRows(side - 1 - 101, 1, band.data(), rowBytes);
    EXPECT_EQ(pixelOf(0, 9), kGrey);
    EXPECT_EQ(pixelOf(0, 10), kGreen);
    EXPECT_EQ(pixelOf(0, 13), kGreen);
    EXPECT_EQ(pixelOf(0, 14), kGrey);
    rle->readRows(side - bandRows, bandRows, band.data(), rowBytes);
    EXPECT_EQ(pixelOf(bandRows - 1, 0), kGrey);
    EXPECT_EQ(pixelOf(bandRows - 1, 1), kRed);
    EXPECT_EQ(pixelOf(bandRows - 1, 253), kRed);
    EXPECT_EQ(pixelOf(bandRows - 1, 254), kGrey);
    EXPECT_EQ(pixelOf(bandRows - 1, 255), kGrey);
    EXPECT_EQ(pixelOf(bandRows - 2, 1), kGrey);
}

// --- Failures -------------------------------------------------------------

TEST(BmpBands, FailuresCarryTheirKindAndFile)
{
    TempDir dir;
    const auto failure = [](auto&& action) -> Error {
        try {
            action();
        } catch (const Error& e) {
            return e;
        }
        return Error(Fault::io);
    };

    const Error missing = failure([&] { openBmpReader(dir / "missing.bmp"); });
    EXPECT_EQ(missing.kind(), Fault::cannotOpen);
    EXPECT_EQ(missing.path(), dir / "missing.bmp");
    EXPECT_EQ(missing.systemError(), ENOENT);

    // A file that shrinks after it was opened: its rows past what the
    // reader had read with the headers fail to read.
    test::writeFile(dir / "shrinks.bmp", Fixture{.width = 400, .height = 400, .pixels = Bytes(480'000, 9)}.build());
    const auto reader = openBmpReader(dir / "shrinks.bmp");
    std::filesystem::resize_file(dir / "shrinks.bmp", 60);
    Bytes rows(400 * paddedRowBytes(24, 400));
    const Error shrunk = failure([&] { reader->readRows(0, 400, rows.data(), paddedRowBytes(24, 400)); });
    EXPECT_EQ(shrunk.kind(), Fault::streamRead);
    EXPECT_EQ(shrunk.message(), "Stream read error");
    EXPECT_EQ(shrunk.path(), dir / "shrinks.bmp");

    // A header that cannot be right names its file for strconv.
    test::writeFile(dir / "bad.bmp", Fixture{.planes = 2}.build());
    const Error bad = failure([&] { openBmpReader(dir / "bad.bmp"); });
    EXPECT_EQ(bad.kind(), Fault::bitmapNotValid);
    EXPECT_EQ(bad.path(), dir / "bad.bmp");

    const Error noFolder = failure([&] { createBmpWriter(dir / "none" / "a.bmp", 2, 2); });
    EXPECT_EQ(noFolder.kind(), Fault::cannotCreate);
    EXPECT_EQ(noFolder.path(), dir / "none" / "a.bmp");
    EXPECT_EQ(failure([&] { createBmpWriter(dir / "a.bmp", 0, 2); }).kind(), Fault::noPicture);
    EXPECT_EQ(failure([&] { createBmpWriter(dir / "a.bmp", 1 << 24, 22); }).kind(), Fault::tooLarge);
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"bad.bmp", "shrinks.bmp"}));
}

// --- Writing in bands -----------------------------------------------------

// The bytes Save as Bitmap has always written: the two headers, then the
// picture drawn in 24 bits, bottom row first, each row padded with zeros to
// a multiple of 4 bytes.
Bytes savedBytes(const Picture& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    const std::size_t fileRow = fixture::bmpRowBytes(24, width);
    Picture wide = Picture::blank(PixelForm::bgr24(), width, height);
    drawOnto(wide, picture);
    Bytes pixels;
    for (int y = height - 1; y >= 0; --y) {
        pixels.insert(pixels.end(), wide.row(y), wide.row(y) + 3 * width);
        pixels.resize(pixels.size() + fileRow - 3 * static_cast<std::size_t>(width), 0);
    }
    // The image size is filled in, the resolutions left 0.
    return Fixture{.width = width,
                   .height = height,
                   .imageSize = static_cast<std::uint32_t>(pixels.size()),
                   .xPixelsPerMetre = 0,
                   .yPixelsPerMetre = 0,
                   .pixels = pixels}
        .build();
}

std::vector<Picture> picturesOfEveryForm()
{
    const auto filled = [](PixelForm form, int width, int height) {
        Picture picture = Picture::forOverwrite(std::move(form), width, height);
        std::uint8_t* bits = picture.mutableBits();
        for (std::size_t i = 0; i < picture.byteCount(); ++i)
            bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
        return picture;
    };
    return {
        test::make15(5, 7, [](int x, int y) { return (x * 1031 + y * 517) & 0x7FFF; }),
        filled(PixelForm::bgr24(), 7, 9),
        filled(PixelForm::bgr24(), 4, 3),
        filled(PixelForm::indexed(8, {kGrey, kRed, kGreen}), 3, 10),
        filled(PixelForm::indexed(4, {kBlue, kRed}), 13, 4),
        filled(PixelForm::indexed(1, {kGrey, kGreen}), 9, 6),
        filled(PixelForm::xrgb32(), 1, 5),
        filled(PixelForm::masked(16, 0xF800, 0x07E0, 0x001F), 6, 2),
    };
}

TEST(BmpBands, SavedFilesHoldTheBytesTheyAlwaysHeld)
{
    TempDir dir;
    for (const Picture& picture : picturesOfEveryForm()) {
        writePicture(FileKind::bmp, dir / "saved.bmp", picture);
        EXPECT_EQ(test::readFile(dir / "saved.bmp"), savedBytes(picture))
            << picture.form().bitsPerPixel << " bits, " << picture.width() << " wide";
    }
}

TEST(BmpBands, BandsWrittenInAnyOrderMakeTheSameFile)
{
    TempDir dir;
    std::mt19937 random(11);
    for (const Picture& picture : picturesOfEveryForm()) {
        const Bytes expected = savedBytes(picture);
        const int width = picture.width();
        const int height = picture.height();
        for (int bandRows : {1, 2, 3, height}) {
            auto writer = createBmpWriter(dir / "bands.bmp", width, height);
            ASSERT_EQ(writer->form(), PixelForm::bgr24());
            std::vector<int> tops;
            for (int top = 0; top < height; top += bandRows)
                tops.push_back(top);
            std::shuffle(tops.begin(), tops.end(), random);
            for (int top : tops) {
                const int count = std::min(bandRows, height - top);
                const RowSpan span = writer->band(top, count);
                for (int i = 0; i < count; ++i) {
                    std::uint8_t* row = span.row(i);
                    // The row's padding in memory is left dirty: the file's stays zero.
                    std::fill(row, row + paddedRowBytes(24, width), 0xEE);
                    drawRegion(PixelTarget{&writer->form(), width, 1, paddedRowBytes(24, width), row}, picture, 0,
                               top + i);
                }
                writer->writeBand();
            }
            writer->commit();
            EXPECT_EQ(test::readFile(dir / "bands.bmp"), expected)
                << picture.form().bitsPerPixel << " bits, " << width << " wide, bands of " << bandRows;
        }
    }
}

TEST(BmpBands, AWriterDroppedBeforeCommitLeavesTheOldFile)
{
    TempDir dir;
    test::writeFile(dir / "keep.bmp", {1, 2, 3});
    {
        auto writer = createBmpWriter(dir / "keep.bmp", 3, 2);
        writer->band(0, 2);
        writer->writeBand();
    }
    EXPECT_EQ(test::readFile(dir / "keep.bmp"), (Bytes{1, 2, 3}));
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"keep.bmp"});
}

}  // namespace
}  // namespace strview
