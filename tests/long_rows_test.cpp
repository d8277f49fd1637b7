// SPDX-License-Identifier: MIT
// Rows longer than a band go from reader to writer in pieces of columns, so
// that a header claiming millions of pixels across costs no more than its
// bytes. The pieces must make exactly the file the whole rows make: what the
// window writes from the picture it holds.
#include "convert/conversion.h"

#include "formats/bmp/bmp_file.h"
#include "formats/png/png_file.h"
#include "formats/registry.h"
#include "formats/transfer.h"
#include "png_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace strview {
namespace {

using fixture::Bmp;
using fixture::Pattern;
using test::Bytes;
using test::TempDir;

// Wider than a band in every form that comes out (24-bit rows of 600 KB),
// and wider than a PNG block, whose rows then go in pieces too; odd, so the
// last piece of a row is short and rows of 1 or 4 bits end inside a byte.
constexpr int kWide = 200003;

Bytes palette(int colours)
{
    Bytes table;
    for (int i = 0; i < colours; ++i) {
        const auto c = static_cast<std::uint8_t>(i * 255 / std::max(colours - 1, 1));
        table.insert(table.end(), {c, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c ^ 0x5A), 0});
    }
    return table;
}

// Plain rows of `bits`, `height` rows (negative: top-down), their pixel
// bytes patterned and cut to `held` bytes (all of them when 0).
Bytes plainBmp(int bits, int height, std::size_t held = 0)
{
    Bmp bmp{.width = kWide, .height = height, .bitsPerPixel = static_cast<std::uint16_t>(bits)};
    if (bits <= 8) {
        bmp.coloursUsed = 1u << bits;
        bmp.palette = palette(1 << bits);
    }
    const std::size_t all = fixture::bmpRowBytes(bits, kWide) * static_cast<std::size_t>(std::abs(height));
    bmp.pixels = fixture::patternBytes(held ? held : all, Pattern{.step = 41, .every = 509, .seed = 3});
    return bmp.build();
}

// 8-bit run-length data: runs across the bottom row and part of the one
// above, then the end; the rest take colour 0.
Bytes runLengthBmp()
{
    Bytes data;
    for (int run = 0; run < 30; ++run)
        data.insert(data.end(), {255, static_cast<std::uint8_t>(run * 7 + 1)});
    data.insert(data.end(), {0, 0, 200, 9, 0, 1});
    Bmp bmp{.width = kWide,
            .height = 3,
            .bitsPerPixel = 8,
            .compression = fixture::bmp::kRle8,
            .coloursUsed = 256,
            .palette = palette(256),
            .pixels = data};
    return bmp.build();
}

// Red, green, blue rows of patterned bytes: the PNG reader decodes whole rows.
Bytes rgbPng()
{
    std::vector<Bytes> rows;
    for (unsigned y = 0; y < 3; ++y)
        rows.push_back(fixture::patternBytes(3 * static_cast<std::size_t>(kWide), Pattern{.step = 29, .seed = y}));
    return fixture::pngFile({.width = kWide, .height = 3}, rows);
}

Bytes outputOf(const std::function<void(const std::filesystem::path&)>& write, const std::filesystem::path& path)
{
    write(path);
    Bytes bytes = test::readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

TEST(LongRows, StrconvWritesWhatTheWindowWritesFromThePictureItHolds)
{
    struct Case {
        const char* what;
        Bytes file;
        FileKind kind = FileKind::bmp;
    };
    const Case cases[] = {
        {"24 bits, from the bottom up", plainBmp(24, 3)},
        {"32 bits, from the top down, the data stopping in the second row", plainBmp(32, -3, 4 * kWide + 1001)},
        {"16 bits with the top bit set in some pixels", plainBmp(16, 3)},
        {"8 bits with a colour table, the data stopping in the first row", plainBmp(8, 3, 70001)},
        {"4 bits", plainBmp(4, -2)},
        {"1 bit", plainBmp(1, 3)},
        {"8-bit run-length data, decoded a whole row at a time", runLengthBmp()},
        {"PNG, decoded a whole row at a time, read from the top down only", rgbPng(), FileKind::png},
    };
    const std::pair<const char*, FileKind> outputs[] = {
        {"out.bmp", FileKind::bmp}, {"out.png", FileKind::png}, {"out.str", FileKind::str}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(dir / "in", c.file);
        const Picture held = readPicture(c.kind, dir / "in").picture;
        for (const auto& [name, kind] : outputs) {
            SCOPED_TRACE(name);
            const Bytes streamed = outputOf(
                [&](const auto& out) {
                    convertFile({dir / "in", c.kind}, {out, kind});
                },
                dir / name);
            const Bytes window = outputOf([&](const auto& out) { writePicture(kind, out, held); }, dir / name);
            EXPECT_EQ(streamed.size(), window.size());
            EXPECT_TRUE(streamed == window) << "the pieces make another file";
        }
    }
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"in"});
}

// What a reader hands over of part of each row is what it hands over of the
// whole rows, in those columns.
TEST(LongRows, AReaderGivesPartOfEachRowAsItGivesTheWholeRows)
{
    using ColumnReads = PictureReader::ColumnReads;
    struct Case {
        const char* what;
        Bytes file;
        ColumnReads reads = ColumnReads::direct;
    };
    const Case cases[] = {
        {"24 bits, from the bottom up, stopping short", plainBmp(24, 4, 2 * 600012 + 5000)},
        {"16 bits, top bits cleared", plainBmp(16, -3)},
        {"4 bits, from the top down", plainBmp(4, -3)},
        {"1 bit", plainBmp(1, 2)},
        {"8-bit run-length data, runs across the pieces' edges", runLengthBmp(), ColumnReads::decoded},
    };
    struct Columns {
        int left;
        int count;
    };
    const Columns pieces[] = {{0, 1}, {0, 640}, {8, 13}, {65536, 70001}, {kWide - 3, 3}, {199992, 11}, {0, kWide}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(dir / "in.bmp", c.file);
        const auto reader = openReader(FileKind::bmp, dir / "in.bmp");
        ASSERT_EQ(reader->columnReads(), c.reads);
        const PictureInfo& info = reader->info();
        const Picture whole = readPicture(FileKind::bmp, dir / "in.bmp").picture;
        const int bits = info.form.bitsPerPixel;
        for (const Columns& p : pieces) {
            SCOPED_TRACE(std::to_string(p.left) + " + " + std::to_string(p.count));
            const std::size_t stride = paddedRowBytes(bits, p.count);
            Bytes rows(stride * static_cast<std::size_t>(info.height), 0xEE);
            reader->readColumns(0, info.height, p.left, p.count, rows.data(), stride);
            const std::size_t used = (static_cast<std::size_t>(p.count) * static_cast<std::size_t>(bits) + 7) / 8;
            for (int y = 0; y < info.height; ++y) {
                const std::uint8_t* mine = rows.data() + stride * static_cast<std::size_t>(y);
                const std::uint8_t* theirs =
                    whole.row(y) + static_cast<std::size_t>(p.left) * static_cast<std::size_t>(bits) / 8;
                EXPECT_EQ(std::memcmp(mine, theirs, used), 0) << "row " << y;
                EXPECT_TRUE(std::all_of(mine + used, mine + stride, [](std::uint8_t b) { return b == 0; }))
                    << "row " << y << ": padding not cleared";
            }
        }
        // Columns outside the picture, or not starting on a byte, are the caller's mistake.
        Bytes row(paddedRowBytes(bits, 16));
        EXPECT_THROW(reader->readColumns(0, 1, kWide - 8, 16, row.data(), row.size()), std::out_of_range);
        EXPECT_THROW(reader->readColumns(0, 1, 3, 8, row.data(), row.size()), std::out_of_range);
        EXPECT_THROW(reader->readColumns(info.height, 1, 0, 8, row.data(), row.size()), std::out_of_range);
    }
}

// The writers' pieces land where whole rows would, however the row is cut:
// the PNG writer cuts its compressed pieces at the same places whatever it
// is given, so the file is the same.
TEST(LongRows, WritersMakeTheSameFileFromPiecesOfAnySize)
{
    const Picture picture = test::make15(kWide, 3, [](int x, int y) {
        return static_cast<std::uint16_t>((static_cast<unsigned>(x) * 2654435761u >> 19) ^
                                          static_cast<unsigned>(y * 977));
    });
    Picture rgb = Picture::blank(PixelForm::bgr24(), kWide, 3);
    test::drawOnto(rgb, picture);
    const std::vector<std::vector<int>> cuts = {
        {kWide}, {1, 7, kWide - 8}, {131072, kWide - 131072}, {100000, 3, 99999, 1}};
    TempDir dir;
    for (const auto& [name, kind] : {std::pair{"out.png", FileKind::png}, std::pair{"out.bmp", FileKind::bmp}}) {
        SCOPED_TRACE(name);
        const Bytes whole = outputOf([&](const auto& out) { writePicture(kind, out, rgb); }, dir / name);
        for (const auto& cut : cuts) {
            SCOPED_TRACE(cut.size());
            const Bytes pieces = outputOf(
                [&](const auto& out) {
                    const auto writer = createWriter(kind, out, kWide, 3, {2});
                    for (int i = 0; i < 3; ++i) {
                        const int y = writer->order() == RowOrder::topDown ? i : 2 - i;
                        int left = 0;
                        for (const int n : cut) {
                            std::memcpy(writer->piece(y, left, n), rgb.row(y) + 3 * static_cast<std::size_t>(left),
                                        3 * static_cast<std::size_t>(n));
                            writer->writePiece();
                            left += n;
                        }
                    }
                    writer->commit();
                },
                dir / name);
            EXPECT_TRUE(pieces == whole) << "the cut shows in the file";
        }
    }
    const Picture back = readPicture(FileKind::png,
                                     [&] {
                                         writePicture(FileKind::png, dir / "back.png", rgb);
                                         return dir / "back.png";
                                     }())
                             .picture;
    EXPECT_EQ(std::memcmp(back.row(2), rgb.row(2), 3 * static_cast<std::size_t>(kWide)), 0) << "PNG pixels read back";
}

}  // namespace
}  // namespace strview
