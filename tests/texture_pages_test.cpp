// SPDX-License-Identifier: MIT
// Texture pages taken out of a WAD's block and put back: page numbers and
// ranges against the block's height, and a put-back that changes the page's
// bytes and nothing else, all or nothing.
#include "formats/registry.h"
#include "formats/row_window.h"
#include "formats/texture_pages.h"
#include "formats/transfer.h"

#include "core/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;

constexpr std::size_t kRowBytes = 768;

struct PageRowsCase {
    std::int64_t blockRows;
    int page;
    int rows;  // the rows that page holds
};

TEST(TexturePages, RowsOfEachPageFollowTheBlockHeight)
{
    const PageRowsCase cases[] = {
        {1024, 0, 256},                 // first
        {1024, 3, 256},                 // last whole
        {1024, 4, 0},                   // past the end
        {1000, 3, 232},                 // a last page in part
        {1000, 4, 0},   {255, 0, 255},  // one page, in part
        {0, 0, 0},                      // a block of no rows has no page
        {256, -1, 0},
    };
    for (const PageRowsCase& c : cases)
        EXPECT_EQ(rowsOfPage(c.page, c.blockRows), c.rows) << c.blockRows << " rows, page " << c.page;
    EXPECT_EQ(pageCount(0), 0);
    EXPECT_EQ(pageCount(1), 1);
    EXPECT_EQ(pageCount(256), 1);
    EXPECT_EQ(pageCount(257), 2);
    EXPECT_EQ(rowsOfPages({2, 3}, 1000), 256 + 232);
    EXPECT_EQ(rowsOfPages({3, 5}, 1000), 232);
}

TEST(TexturePages, RangesAreReadAsWritten)
{
    struct Case {
        const char* text;
        std::optional<PageRange> range;
    };
    const Case cases[] = {
        {"0", PageRange{0, 0}},   {"3", PageRange{3, 3}},       {"2-5", PageRange{2, 5}}, {"07", PageRange{7, 7}},
        {"5-5", PageRange{5, 5}}, {"", std::nullopt},           {"-3", std::nullopt},     {"3-", std::nullopt},
        {"5-2", std::nullopt},    {"+3", std::nullopt},         {"3 ", std::nullopt},     {"a", std::nullopt},
        {"1-2-3", std::nullopt},  {"9999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePageRange(c.text), c.range) << '"' << c.text << '"';
}

TEST(TexturePages, NamesCarryTheirPageNumber)
{
    struct Case {
        const char* stem;
        std::optional<int> page;
    };
    const Case cases[] = {
        {"level-page-07", 7},
        {"level-page-00", 0},
        {"page3", 3},
        {"LEVEL_PAGE_12", 12},
        {"level", std::nullopt},
        {"level-page-", std::nullopt},
        {"page-03-old", std::nullopt},
        {"pages-of-page-2", 2},
        // -1 is no page number, nor is a number behind two separators.
        {"x-page--1", std::nullopt},
        {"x-page_-1", std::nullopt},
        {"x-page 1", 1},
        {"x-page__1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageOfName(c.stem), c.page) << c.stem;
    EXPECT_EQ(pageFileStem("level", 3, 16), "level-page-03");
    EXPECT_EQ(pageFileStem("level", 7, 101), "level-page-007");
    // What --split-pages names, a page number reads back from.
    for (int page : {0, 9, 10, 99})
        EXPECT_EQ(pageOfName(pageFileStem("x", page, 100)), page);
}

// A WAD of `rows` block rows, a table of two entries and bytes after the block.
Bytes wadOf(int rows, unsigned seed)
{
    return fixture::Wad{.firstWord = 0x12345678,
                        .entries = fixture::patternBytes(16, {.seed = seed}),
                        .block = fixture::patternBytes(kRowBytes * static_cast<std::size_t>(rows),
                                                       {.step = 131, .every = 509, .carry = 3, .seed = seed}),
                        .tail = fixture::patternBytes(100, {.seed = seed + 1})}
        .build();
}

constexpr std::size_t kBlockOffset = 12 + 16;

Picture pagePicture(int rows, std::uint8_t value)
{
    Picture picture = Picture::forOverwrite(PixelForm::bgr24(), kPageSide, rows);
    std::fill(picture.mutableBits(), picture.mutableBits() + picture.byteCount(), value);
    return picture;
}

// Puts `picture` over page `page` of the WAD's block, as strconv and the window do.
void putPage(const std::filesystem::path& wad, int page, const Picture& picture)
{
    const PictureInfo block = openReader(FileKind::wad, wad)->info();
    const auto whole = createWriter(FileKind::wad, wad, block.width, block.height, {.keepRowsNotWritten = true});
    const auto pageWriter = writeRowWindow(*whole, firstRowOfPage(page), picture.height());
    writeWholePicture(picture, *pageWriter);
    whole->commit();
}

TEST(TexturePages, PuttingAPageBackChangesItsBytesAndNothingElse)
{
    struct Case {
        int blockRows;
        int page;
    };
    // First, middle, last whole, and a last page in part.
    for (const Case c : {Case{1024, 0}, Case{1024, 2}, Case{1024, 3}, Case{1000, 3}}) {
        TempDir dir;
        const Bytes before = wadOf(c.blockRows, 5);
        test::writeFile(dir / "level.wad", before);
        const int rows = rowsOfPage(c.page, c.blockRows);
        putPage(dir / "level.wad", c.page, pagePicture(rows, 0x5A));

        const Bytes after = test::readFile(dir / "level.wad");
        ASSERT_EQ(after.size(), before.size());
        const std::size_t first = kBlockOffset + kRowBytes * kPageSide * static_cast<std::size_t>(c.page);
        const std::size_t end = first + kRowBytes * static_cast<std::size_t>(rows);
        Bytes expected = before;
        std::fill(expected.begin() + static_cast<std::ptrdiff_t>(first),
                  expected.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{0x5A});
        const auto differ = std::mismatch(after.begin(), after.end(), expected.begin());
        EXPECT_EQ(differ.first, after.end()) << "byte " << (differ.first - after.begin()) << " differs, page " << c.page
                                             << " of " << c.blockRows << " rows";
    }
}

TEST(TexturePages, EveryPageTakenOutAndPutBackLeavesTheFileAsItWas)
{
    TempDir dir;
    const Bytes original = wadOf(1000, 9);
    test::writeFile(dir / "level.wad", original);
    const int pages = pageCount(1000);
    std::vector<Picture> taken;
    for (int page = 0; page < pages; ++page) {
        auto reader =
            readRowWindow(openReader(FileKind::wad, dir / "level.wad"), firstRowOfPage(page), rowsOfPage(page, 1000));
        taken.push_back(readWholePicture(*reader));
    }
    ASSERT_EQ(taken.back().height(), 232);
    // Something else in the block meanwhile, then every page back.
    putPage(dir / "level.wad", 1, pagePicture(256, 0));
    for (int page = 0; page < pages; ++page)
        putPage(dir / "level.wad", page, taken[static_cast<std::size_t>(page)]);
    EXPECT_EQ(test::readFile(dir / "level.wad"), original);
}

TEST(TexturePages, APageReadsWhereItLiesInTheFile)
{
    TempDir dir;
    const Bytes file = wadOf(600, 2);
    test::writeFile(dir / "level.wad", file);
    auto reader = readRowWindow(openReader(FileKind::wad, dir / "level.wad"), firstRowOfPage(2), 88);
    ASSERT_TRUE(reader->info().stored);
    EXPECT_EQ(reader->info().height, 88);
    const std::uint64_t at = reader->info().stored->at(5, 7);
    EXPECT_EQ(at, kBlockOffset + kRowBytes * (512 + 7) + 3 * 5);
    const Picture page = readWholePicture(*reader);
    // The picture's pixel 5 of row 7 is the file's bytes at that offset, blue and red exchanged.
    EXPECT_EQ(page.row(7)[15], file[at + 2]);
    EXPECT_EQ(page.row(7)[16], file[at + 1]);
    EXPECT_EQ(page.row(7)[17], file[at]);
}

TEST(TexturePages, AWindowOutsideThePictureIsRefused)
{
    TempDir dir;
    test::writeFile(dir / "level.wad", wadOf(300, 1));
    EXPECT_THROW(readRowWindow(openReader(FileKind::wad, dir / "level.wad"), 256, 45), std::out_of_range);
    const auto whole = createWriter(FileKind::wad, dir / "level.wad", 256, 300, {.keepRowsNotWritten = true});
    EXPECT_THROW(writeRowWindow(*whole, 256, 45), std::out_of_range);
}

TEST(TexturePages, APageOfTheWrongSizeChangesNothing)
{
    TempDir dir;
    const Bytes before = wadOf(512, 4);
    test::writeFile(dir / "level.wad", before);
    // A whole-block writer of another size is refused with both sizes named.
    const std::string message = test::messageOf(
        [&] { createWriter(FileKind::wad, dir / "level.wad", 256, 256, {.keepRowsNotWritten = true}); });
    EXPECT_NE(message.find("256 x 256"), std::string::npos) << message;
    EXPECT_NE(message.find("256 x 512"), std::string::npos) << message;
    // A writer dropped before its commit leaves the old file.
    {
        const auto whole = createWriter(FileKind::wad, dir / "level.wad", 256, 512, {.keepRowsNotWritten = true});
        const auto page = writeRowWindow(*whole, 256, 256);
        writeWholePicture(pagePicture(256, 1), *page);
    }
    EXPECT_EQ(test::readFile(dir / "level.wad"), before);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"level.wad"});
}

}  // namespace
}  // namespace strview
