// SPDX-License-Identifier: MIT
// What each format says of a file's first bytes, asked through the registry:
// the marks, a WAD table's fit, and the files that only begin as one.
#include "formats/file_kind.h"
#include "formats/registry.h"

#include "core/byte_source.h"
#include "core/errors.h"
#include "picture_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace strview {
namespace {

using test::Bytes;

Bytes pngStart()
{
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
}

Bytes wadOf(std::uint32_t entries, std::uint32_t blockSize, std::size_t blockBytes)
{
    fixture::Wad wad;
    wad.entries = fixture::wadEntries(entries);
    wad.blockSize = blockSize;
    wad.block = Bytes(blockBytes, 7);
    return wad.build();
}

TEST(SniffFormats, EachFormatTellsOfItsOwnBytes)
{
    fixture::Bmp bmp;
    fixture::Bmp odd;
    odd.headerSize = 41;
    Bytes notPng = pngStart();
    notPng[1] = 'Q';
    const Bytes png = pngStart();
    const Bytes shortPng(png.begin(), png.begin() + 7);
    const Bytes bareWadTable = {0, 0, 0, 0, 1, 0, 0, 0};  // N = 1, and no entry
    struct Case {
        std::string name;
        Bytes bytes;
        Sniffed str, wad, bmp, png;
        std::optional<FileKind> kind;
    };
    const std::vector<Case> cases = {
        {"PNG signature", png, Sniffed::no, Sniffed::no, Sniffed::no, Sniffed::yes, FileKind::png},
        {"seven bytes of it", shortPng, Sniffed::no, Sniffed::no, Sniffed::no, Sniffed::no, std::nullopt},
        {"a wrong byte in it", notPng, Sniffed::no, Sniffed::no, Sniffed::no, Sniffed::no, std::nullopt},
        {"BMP, 40-byte header", bmp.build(), Sniffed::no, Sniffed::begins, Sniffed::yes, Sniffed::no, FileKind::bmp},
        {"BMP, 41-byte header", odd.build(), Sniffed::no, Sniffed::begins, Sniffed::no, Sniffed::no, std::nullopt},
        {"WAD, whole rows to the end", wadOf(3, 768 * 2, 768 * 2), Sniffed::no, Sniffed::yes, Sniffed::no, Sniffed::no,
         FileKind::wad},
        {"WAD, bytes after the block", wadOf(3, 768, 769), Sniffed::no, Sniffed::begins, Sniffed::no, Sniffed::no,
         std::nullopt},
        {"WAD, block past the end", wadOf(0, 768 * 4, 768), Sniffed::no, Sniffed::begins, Sniffed::no, Sniffed::no,
         std::nullopt},
        {"WAD, a partial row", wadOf(0, 769, 769), Sniffed::no, Sniffed::begins, Sniffed::no, Sniffed::no,
         std::nullopt},
        {"WAD, an empty block", wadOf(0, 0, 0), Sniffed::no, Sniffed::begins, Sniffed::no, Sniffed::no, std::nullopt},
        {"WAD, table past the end", bareWadTable, Sniffed::no, Sniffed::no, Sniffed::no, Sniffed::no, std::nullopt},
        {"empty", {}, Sniffed::no, Sniffed::no, Sniffed::no, Sniffed::no, std::nullopt},
    };
    for (const Case& c : cases) {
        MemorySource source(c.bytes);
        EXPECT_EQ(sniff(FileKind::str, source), c.str) << c.name;
        EXPECT_EQ(sniff(FileKind::wad, source), c.wad) << c.name;
        EXPECT_EQ(sniff(FileKind::bmp, source), c.bmp) << c.name;
        EXPECT_EQ(sniff(FileKind::png, source), c.png) << c.name;
        EXPECT_EQ(kindOfBytes(source), c.kind) << c.name;
    }
}

// Only the kinds whose writers cut or fill every picture to one width say so.
TEST(SniffFormats, OnlyTheStrWriterFitsPicturesToItsWidth)
{
    EXPECT_EQ(fittedWidth(FileKind::str), 640);
    EXPECT_EQ(fittedWidth(FileKind::wad), std::nullopt);
    EXPECT_EQ(fittedWidth(FileKind::bmp), std::nullopt);
    EXPECT_EQ(fittedWidth(FileKind::png), std::nullopt);
}

// The budget is asked at the registry's door: a reader of any kind, from a
// file or from memory, is refused where its picture is far larger than its
// bytes, before any pixel memory is taken, whoever opens it (the window,
// strconv, the thumbnailer, GIMP, Qt); lifted, it opens. A writer given the
// file its picture came from is refused, before any file is made, where it
// would hold more than that file describes: an STR pads every row to 640.
TEST(Registry, TheBudgetIsAskedAtTheDoor)
{
    test::TempDir dir;
    const Bytes square = fixture::Bmp{.width = 18918,
                                      .height = 18918,
                                      .bitsPerPixel = 8,
                                      .coloursUsed = 2,
                                      .palette = fixture::colourTable({{40, 80, 160}, {0, 0, 0}})}
                             .build();
    const Bytes wide = fixture::Bmp{.width = 16777215, .height = 3}.build();
    for (const Bytes& bomb : {square, wide}) {
        test::writeFile(dir / "bomb.bmp", bomb);
        try {
            openReader(FileKind::bmp, std::make_unique<MemorySource>(bomb));
            ADD_FAILURE() << "opened from memory";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Fault::overBudget);
        }
        try {
            openReader(FileKind::bmp, dir / "bomb.bmp");
            ADD_FAILURE() << "opened from a file";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Fault::overBudget);
            EXPECT_EQ(e.path(), dir / "bomb.bmp");
        }
        EXPECT_GT(openReader(FileKind::bmp, dir / "bomb.bmp", {.anySize = true})->info().width, 0);
        EXPECT_GT(openReader(FileKind::bmp, std::make_unique<MemorySource>(bomb), {.anySize = true})->info().width, 0);
    }

    const WriterOptions::Source thin{dir / "thin.bmp", 54};
    const auto out = dir / "out.str";
    try {
        createWriter(FileKind::str, out, 1, 838860, {.source = thin});
        ADD_FAILURE() << "an STR writer of 640 x 838860 for 54 bytes";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Fault::overBudget);
        EXPECT_EQ(e.path(), thin.file);
        EXPECT_EQ(e.message(),
                  "The STR file would be 640 x 838860 pixels, more than a 54-byte file holds: at most "
                  "4194304 pixels (4096 a byte)");
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    // The same picture as a BMP file pads nothing; at the floor an STR is
    // written; lifted (no source), anything.
    EXPECT_NO_THROW(createWriter(FileKind::bmp, dir / "out.bmp", 1, 838860, {.source = thin}));
    EXPECT_NO_THROW(createWriter(FileKind::str, out, 1, 6553, {.source = thin}));
    EXPECT_NO_THROW(createWriter(FileKind::str, out, 1, 6554));
}

}  // namespace
}  // namespace strview
