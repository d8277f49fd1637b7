// SPDX-License-Identifier: MIT
// The window's texture-page rules without a window: which page a click
// selects at each zoom, where the view outlines it, when the selection goes,
// when the page commands are enabled and what they say, and their file work
// on WAD files built byte by byte.

#include "formats/registry.h"
#include "picture_files.h"
#include "test_support.h"
#include "viewer/page_edits.h"
#include "viewer/page_grid.h"
#include "viewer/page_selection.h"
#include "viewer/session.h"

#include <gtest/gtest.h>

#include <vector>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;

// Bytes of one full page: 256 rows of 256 pixels, 3 bytes each, which is 196608. expectPageWritten
// multiplies it by the page number, which works because a short page can only be the last one.
constexpr std::size_t kPageBytes = 256 * 256 * 3;

// The zoom is num:den, view pixels to picture pixels, so a click is taken back to the picture by
// at * den / num with the fraction dropped, and the page is that row / 256. At 4:1 view row 1023
// is picture row 255, still page 0; at 1:4 view row 150 is picture row 600, one past the last.
TEST(PageSelectionRules, PageUnderAPointAtEachZoom)
{
    const Size block{256, 600};  // pages 0, 1 and 2, the last of 88 rows
    const struct {
        Zoom zoom;
        Point at;
        Size picture;
        std::optional<int> page;
    } cases[] = {
        {{1, 1}, {0, 0}, block, 0},
        {{1, 1}, {255, 255}, block, 0},
        {{1, 1}, {0, 256}, block, 1},
        {{1, 1}, {100, 599}, block, 2},
        {{1, 1}, {100, 600}, block, std::nullopt},  // below the last row
        {{1, 1}, {256, 10}, block, std::nullopt},   // right of the picture
        {{1, 1}, {-1, 10}, block, std::nullopt},
        {{4, 1}, {10, 1023}, block, 0},
        {{4, 1}, {10, 1024}, block, 1},
        {{4, 1}, {1023, 2399}, block, 2},
        {{4, 1}, {1024, 100}, block, std::nullopt},
        {{1, 4}, {10, 63}, block, 0},
        {{1, 4}, {10, 64}, block, 1},
        {{1, 4}, {10, 150}, block, std::nullopt},
        {{3, 7}, {0, 109}, block, 0},  // a fitted zoom: 109 * 7 / 3 = 254
        {{3, 7}, {0, 110}, block, 1},  // 256
        {{1, 1}, {0, 0}, Size{256, 0}, std::nullopt},
    };
    // The message names the zoom and the point because the cases carry no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(pageAtViewPoint(c.zoom, c.at, c.picture), c.page)
            << c.zoom.num << ":" << c.zoom.den << " at " << c.at.x << "," << c.at.y;
}

// Both edges of an outline are picture rows scaled by num / den and rounded up. At 3:7 page 1 runs
// from 256 * 3 / 7 = 109.7, so 110, to 512 * 3 / 7 = 219.4, so 220, which makes it 110 high. At
// 1:4 the last page runs from 128 to 150, 22 high. A page past the end gives an empty rectangle.
TEST(PageSelectionRules, TheOutlineCoversThePageOnScreenWhereTheGridPutsIt)
{
    const Size block{256, 600};
    const struct {
        Zoom zoom;
        int page;
        Rect outline;
    } cases[] = {
        {{1, 1}, 0, {0, 0, 256, 256}},      {{1, 1}, 1, {0, 256, 256, 256}},
        {{1, 1}, 2, {0, 512, 256, 88}},  // the last page in part
        {{4, 1}, 1, {0, 1024, 1024, 1024}}, {{1, 4}, 2, {0, 128, 64, 22}},
        {{3, 7}, 1, {0, 110, 110, 110}},    {{1, 1}, 3, {}},  // past the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pageOutline(c.zoom, c.page, block), c.outline)
            << c.zoom.num << ":" << c.zoom.den << " page " << c.page;
        // Its top is the grid's line at the page's first row, and a click
        // just inside it selects that page.
        if (c.page > 0 && c.outline.height > 0) {
            // Page 0 has no line above it and no page before it, and a page past the end has no
            // outline, so both are left out. The first line collected therefore belongs to page 1,
            // hence the index page - 1; at() makes the test fail with an exception if the grid
            // gives too few lines.
            std::vector<int> lines;
            forEachPageLine(c.zoom, 0, 1 << 20, block.height, [&](int at) { lines.push_back(at); });
            EXPECT_EQ(lines.at(static_cast<std::size_t>(c.page - 1)), c.outline.top);
            EXPECT_EQ(pageAtViewPoint(c.zoom, {0, c.outline.top}, block), c.page);
            // The view row above the outline must still belong to the page before. At 3:7 row 110
            // is picture row 256 and row 109 is row 254, so rounding the outline up and the click
            // down meet at the same edge.
            EXPECT_EQ(pageAtViewPoint(c.zoom, {0, c.outline.top - 1}, block), c.page - 1);
        }
    }
}

TEST(PageSelectionRules, AClickIsAPressAndReleaseCloseTogether)
{
    // With a limit of 4 the cases fit the two distances added together and kept below it: 2 + 1 =
    // 3 is a click, 4 + 0 = 4 is not, and 2 + 3 = 5 is not, although neither distance alone
    // reaches 4.
    const struct {
        Point pressed, released;
        bool click;
    } cases[] = {
        {{100, 100}, {100, 100}, true},
        {{100, 100}, {102, 101}, true},
        {{100, 100}, {104, 100}, false},  // a drag: it pans
        {{100, 100}, {98, 97}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isClick(c.pressed, c.released, 4), c.click) << c.released.x << "," << c.released.y;
}

// The selection through a person's steps: each step, then the page selected.
TEST(PageSelectionRules, TheSelectionComesAndGoes)
{
    const Size block{256, 600};
    const std::filesystem::path wad = "level.wad";
    PageSelection selection;
    // The steps share this one selection and each starts from what the step before left, so their
    // order matters. The lambdas run in the loop below, not while the table is built.
    selection.pictureShown(wad, block, true);
    const struct {
        const char* step;
        std::function<void()> act;
        std::optional<int> page;
    } steps[] = {
        {"click with the grid off",
         [&] {
             // The last two arguments of click say whether the picture is a WAD's and whether the
             // grid is on. Row 300 lies in page 1, so it is only the grid being off that keeps the
             // page from being selected.
             selection.click({1, 1}, {5, 300}, block, true, false);
         },
         std::nullopt},
        {"click with the grid on",
         [&] {
             selection.click({1, 1}, {5, 300}, block, true, true);
         },
         1},
        {"click on another page",
         [&] {
             // Row 590 is in the short last page, whose rows are 512 to 599.
             selection.click({1, 1}, {5, 590}, block, true, true);
         },
         2},
        {"click beside the picture",
         [&] {
             // A click that hits no page drops the selection rather than keeping the old one.
             selection.click({1, 1}, {300, 10}, block, true, true);
         },
         std::nullopt},
        {"click again",
         [&] {
             // At 2:1 view row 1100 is picture row 550, so this is page 2 again; the next two
             // steps need it selected.
             selection.click({2, 1}, {5, 1100}, block, true, true);
         },
         2},
        {"the same file again", [&] { selection.pictureShown(wad, block, true); }, 2},
        {"the same file, its block now two pages",
         [&] {
             // 512 rows hold pages 0 and 1 only, so the selected page 2 no longer exists, though
             // the path is the same.
             selection.pictureShown(wad, {256, 512}, true);
         },
         std::nullopt},
        {"click",
         [&] {
             selection.click({1, 1}, {5, 5}, block, true, true);
         },
         0},
        {"the grid turned on again", [&] { selection.gridShown(true); }, 0},
        {"the grid turned off", [&] { selection.gridShown(false); }, std::nullopt},
        {"click on an STR picture",
         [&] {
             // The point would lie in page 0 of a WAD, but an STR picture has no pages even with
             // the grid on.
             selection.click({1, 1}, {5, 5}, {640, 480}, false, true);
         },
         std::nullopt},
        {"click",
         [&] {
             // Selects a page again so that the change of file in the next step has a selection to
             // drop.
             selection.click({1, 1}, {5, 5}, block, true, true);
         },
         0},
        {"another file", [&] { selection.pictureShown("other.wad", block, true); }, std::nullopt},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(selection.page(), s.page) << s.step;
    }
}

TEST(PageSelectionRules, PageCommandsNeedAWadAndASelectedPage)
{
    // The state holds whether a WAD is shown, the selected page, and whether there is an image to
    // paste. The page is optional, so it must be tested for presence and not for being nonzero:
    // the last case selects page 0.
    const struct {
        PageCommandState state;
        bool exportReplaceCopy;
        bool paste;
    } cases[] = {
        {{true, 1, true}, true, true},
        {{true, 1, false}, true, false},  // nothing to paste
        {{true, std::nullopt, true}, false, false},
        {{false, 1, true}, false, false},  // no WAD shown
        {{true, 0, false}, true, false},   // page 0 is a page
    };
    for (const auto& c : cases) {
        for (const CommandId id :
             {CommandId::exportPage, CommandId::replacePage, CommandId::copyPage, CommandId::editPage})
            EXPECT_EQ(pageCommandEnabled(id, c.state), c.exportReplaceCopy);
        // Paste has its own column because it needs an image as well as a page, while the four
        // commands above need only the WAD and the page.
        EXPECT_EQ(pageCommandEnabled(CommandId::pastePage, c.state), c.paste);
        // Go to Page needs no page selected.
        EXPECT_EQ(pageCommandEnabled(CommandId::goToPage, c.state), c.state.wadShown);
        // Other commands never depend on pages.
        EXPECT_TRUE(pageCommandEnabled(CommandId::reload, c.state));
    }
    for (const Command& c : viewMenuCommands())
        EXPECT_FALSE(isPageCommand(c.id)) << c.objectName;
    // The names are gathered in menu order and compared as a whole, so a page command that is
    // added, dropped or moved in the Edit menu fails here until the list is changed too.
    std::vector<std::string> pageCommands;
    for (const Command& c : editMenuCommands())
        if (isPageCommand(c.id))
            pageCommands.push_back(c.objectName);
    EXPECT_EQ(pageCommands,
              (std::vector<std::string>{"copyPage", "pastePage", "exportPage", "replacePage", "editPage", "goToPage"}));
}

TEST(PageSelectionRules, Texts)
{
    // The second number is the height of the whole picture, from which the rows of the page
    // follow: 600 - 2 * 256 = 88, while page 3 of 1024 rows is full and gets no row count. In file
    // names the page number has at least two digits, and three for a block of 120 pages; the
    // ending is dropped in capitals too.
    const std::pair<std::string, const char*> cases[] = {
        {selectedPageText(3, 1024), "page 3 selected"},
        {selectedPageText(2, 600), "page 2 selected (88 of 256 rows)"},
        {selectedPageText(0, 1), "page 0 selected (1 of 256 rows)"},
        {exportedPageName("/maps/level.wad", 3, 600).string(), "level-page-03.bmp"},
        {exportedPageName("/maps/big.WAD", 7, 256 * 120).string(), "big-page-007.bmp"},
        {copiedPageText(4), "Page 4 copied to the clipboard"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);
}

// --- The file work -----------------------------------------------------------

// A WAD of one entry (block at 20) whose block is `rows` rows of varied bytes,
// and a tail after it.
Bytes wadOfRows(int rows)
{
    fixture::Bytes entry;
    fixture::put32(entry, 5);
    fixture::put32(entry, 6);
    // The patterned block makes a page written to the wrong place visible, and the tail shows that
    // the bytes after the block survive a write.
    return fixture::Wad{.entries = entry,
                        .block = fixture::patternBytes(fixture::kWadRowBytes * static_cast<std::size_t>(rows)),
                        .tail = {'e', 'n', 'd'}}
        .build();
}
// Holds only for the file wadOfRows builds, with its one entry; another entry there would move the
// block and this offset with it.
constexpr std::size_t kBlockAt = 20;

// A 24-bit picture whose pixel (x, y) is (x, y, x ^ y) in red, green, blue.
Picture pagePicture(int width, int height)
{
    Picture picture = Picture::blank(PixelForm::bgr24(), width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The bytes of a pixel go blue, green, red, so pixel (3, 1) is stored as 2, 1, 3.
            // Within one page no two pixels are alike, so swapped channels, shifted rows or
            // mirrored columns all show.
            std::uint8_t* at = picture.mutableRow(y) + 3 * x;
            at[0] = static_cast<std::uint8_t>(x ^ y);
            at[1] = static_cast<std::uint8_t>(y);
            at[2] = static_cast<std::uint8_t>(x);
        }
    return picture;
}

// Runs the page commands against a real file and a session that has it open. The members are built
// in the order declared: wad takes its path from dir, so dir must come first, and the session goes
// before the folder is removed.
class PageEdits : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path wad = dir / "level.wad";
    Session session;

    void openWad(int rows)
    {
        // Writes the file afresh before opening it, so a test can call this again for each case
        // and no earlier write carries over.
        test::writeFile(wad, wadOfRows(rows));
        session.open(OpenRequest{FileKind::wad, openerOf(FileKind::wad), wad});
    }

    // The file's bytes are those before with the page's bytes (red, green,
    // blue, as a WAD holds them) in place of page `page`'s, and the session
    // shows those rows.
    void expectPageWritten(const Bytes& before, int page, const Picture& written)
    {
        const Bytes after = test::readFile(wad);
        ASSERT_EQ(after.size(), before.size());
        // Page 2, for example, starts at 20 + 2 * 196608 = 393236.
        const std::size_t first = kBlockAt + kPageBytes * static_cast<std::size_t>(page);
        const std::size_t end = first + fixture::kWadRowBytes * static_cast<std::size_t>(written.height());
        Bytes expected = before;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < 256; ++x) {
                // pixel() gives 8-bit colours whatever the form of the picture, so a 15-bit
                // picture can be checked against the 24-bit bytes of the file.
                const Bgr colour = written.pixel(x, y);
                const std::size_t at = first + fixture::kWadRowBytes * static_cast<std::size_t>(y) + 3 * x;
                expected[at] = colour.r;
                expected[at + 1] = colour.g;
                expected[at + 2] = colour.b;
            }
        ASSERT_LE(end, after.size());
        ASSERT_TRUE(after == expected) << "the file differs from its bytes before, but for the page's";
        // Samples the first row, row 7 and the last row of the page in the session's picture, so
        // the page written must have at least 8 rows.
        for (const auto& [x, y] : {std::pair{0, 0}, {255, 7}, {13, written.height() - 1}})
            EXPECT_EQ(session.picture().pixel(x, firstRowOfPage(page) + y), written.pixel(x, y));
    }
};

TEST_F(PageEdits, ReplacePageWritesThatPageOnlyFromAnyPictureFile)
{
    const struct {
        const char* name;
        FileKind kind;
        int rows;  // of the block
        int page;
    } cases[] = {
        {"new.bmp", FileKind::bmp, 768, 1},
        {"new.png", FileKind::png, 768, 2},
        {"png-named.bmp", FileKind::png, 768, 0},  // a PNG file named .bmp, read by its content
        {"last.bmp", FileKind::bmp, 600, 2},       // a last page of 88 rows
    };
    for (const auto& c : cases) {
        openWad(c.rows);
        const Bytes before = test::readFile(wad);
        // The height has to be that of the page exactly: 256 rows, or 600 - 512 = 88 for the last
        // case.
        const Picture picture = pagePicture(256, rowsOfPage(c.page, c.rows));
        writePicture(c.kind, dir / c.name, picture);
        EXPECT_EQ(replacePage(session, c.page, dir / c.name),
                  "Page " + std::to_string(c.page) + " of level.wad replaced by " + c.name);
        expectPageWritten(before, c.page, picture);
    }
}

TEST_F(PageEdits, PastePageTakesAnyFormAs24Bit)
{
    openWad(512);
    const Bytes before = test::readFile(wad);
    // 15-bit colours widen as the window shows them.
    const Picture image = test::make15(256, 256, [](int x, int y) { return static_cast<std::uint16_t>(x * 97 + y); });
    EXPECT_EQ(pastePage(session, 1, image), "Page 1 of level.wad replaced by the clipboard's image");
    // The file is compared with the widened colours, three bytes to a pixel, since the picture
    // handed over has two.
    expectPageWritten(before, 1, image);
}

TEST_F(PageEdits, APictureOfAnotherSizeIsRefusedAndNothingChanges)
{
    openWad(600);
    writePicture(FileKind::bmp, dir / "narrow.bmp", pagePicture(255, 256));
    writePicture(FileKind::bmp, dir / "whole.bmp", pagePicture(256, 256));
    test::writeFile(dir / "notes.txt", Bytes{'h', 'i'});
    const Bytes before = test::readFile(wad);
    // This copy shares its pixels with the session's picture. The check in the loop therefore
    // proves that the session still holds the very same pixels, not equal ones read again.
    const Picture shown = session.picture();
    const struct {
        std::function<void()> act;
        std::string message;
    } cases[] = {
        {[&] { replacePage(session, 0, dir / "narrow.bmp"); },
         "The picture is 255 x 256 pixels, but page 0 of level.wad holds 256 x 256"},
        {[&] { replacePage(session, 2, dir / "whole.bmp"); },
         "The picture is 256 x 256 pixels, but page 2 of level.wad holds 256 x 88"},
        {[&] { pastePage(session, 1, pagePicture(256, 255)); },
         "The picture is 256 x 255 pixels, but page 1 of level.wad holds 256 x 256"},
        // A missing bitmap says so as Open Bitmap does.
        {[&] { replacePage(session, 1, dir / "missing.bmp"); }, "Cannot open file " + (dir / "missing.bmp").string()},
        {[&] { replacePage(session, 1, dir / "notes.txt"); },
         "Cannot open " + (dir / "notes.txt").string() + ": strview opens .str, .wad, .bmp and .png files"},
        {[&] { replacePage(session, 3, dir / "whole.bmp"); }, "There is no page 3 in the shown picture"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::messageOf(c.act), c.message);
        EXPECT_EQ(test::readFile(wad), before);
        EXPECT_TRUE(session.picture().sharesPixelsWith(shown));
    }
    // The listing also shows that no refused command left a temporary file behind.
    EXPECT_EQ(test::listFolder(dir.path()),
              (std::vector<std::string>{"level.wad", "narrow.bmp", "notes.txt", "whole.bmp"}));
}

TEST_F(PageEdits, ABlockThatChangedSizeOnDiskIsNotWritten)
{
    openWad(512);
    const Picture shown = session.picture();
    // Shortens the block behind the session's back. Page 1 is still in the picture shown, but its
    // place in the file is now past the end of the block, so the size must be checked on disk
    // before anything is written.
    test::writeFile(wad, wadOfRows(256));
    // Read after the file was replaced, since the refusal must keep what is on disk now, not what
    // was opened.
    const Bytes before = test::readFile(wad);
    EXPECT_EQ(test::messageOf([&] { pastePage(session, 1, pagePicture(256, 256)); }),
              "level.wad has changed since it was opened: its block is now 256 x 256 pixels; open it again");
    EXPECT_EQ(test::readFile(wad), before);
    EXPECT_TRUE(session.picture().sharesPixelsWith(shown));
}

// A write cut short (a file-size limit met part-way) leaves the old file, no
// temporary file, and the session's picture.
TEST_F(PageEdits, AWriteThatFailsPartWayLeavesTheOldFile)
{
    openWad(768);
    const Bytes before = test::readFile(wad);
    const Picture shown = session.picture();
    {
        // The file has 20 + 589824 + 3 = 589847 bytes, so writing stops at 294923, before page 2
        // begins at 393236. The inner scope ends the limit before the checks that follow.
        test::ScopedLimit limit(RLIMIT_FSIZE, before.size() / 2);
        EXPECT_EQ(test::messageOf([&] { pastePage(session, 2, pagePicture(256, 256)); }), "File too large");
    }
    EXPECT_EQ(test::readFile(wad), before);
    EXPECT_TRUE(session.picture().sharesPixelsWith(shown));
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"level.wad"});
}

TEST_F(PageEdits, ExportPageSavesBmpOrPngByTheName)
{
    openWad(600);
    const struct {
        const char* name;
        FileKind kind;
        int page;
    } cases[] = {
        {"p1.bmp", FileKind::bmp, 1},
        {"p2.PNG", FileKind::png, 2},
    };
    for (const auto& c : cases) {
        // The ending of the name picks the format, in capitals too, as p2.PNG shows.
        const std::string said = exportPage(session, c.page, dir / c.name);
        const int rows = rowsOfPage(c.page, 600);
        EXPECT_EQ(said, std::string("Saved ") + c.name + ": page " + std::to_string(c.page) + " of level.wad, 256 x " +
                            std::to_string(rows) + " pixels");
        // Read back as the expected kind, so a file in the other format under this name would
        // fail.
        const Picture saved = readPicture(c.kind, dir / c.name).picture;
        // The size is asserted first because the loop below reads pixels up to column 255 and the
        // last row.
        ASSERT_EQ(saved.width(), 256);
        ASSERT_EQ(saved.height(), rows);
        for (int y = 0; y < rows; ++y)
            for (const int x : {0, 77, 255})
                ASSERT_EQ(saved.pixel(x, y), session.picture().pixel(x, firstRowOfPage(c.page) + y)) << x << "," << y;
    }
    // An ending that is neither .bmp nor .png is refused before a file is made, as the check after
    // this one shows.
    EXPECT_EQ(test::messageOf([&] { exportPage(session, 0, dir / "p0.str"); }),
              "p0.str: a page is saved as a .bmp or .png file");
    EXPECT_FALSE(std::filesystem::exists(dir / "p0.str"));
}

}  // namespace
}  // namespace strview
