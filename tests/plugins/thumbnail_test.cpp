// SPDX-License-Identifier: MIT
// The thumbnail's pieces: the size it fits into, the area filter against a
// plain mean computed apart, the WAD page layout, and the names a file
// manager hands over.

#include "core/byte_source.h"
#include "core/errors.h"
#include "formats/registry.h"
#include "picture_files.h"
#include "viewer_cases.h"
#include "plugins/thumbnailer/area_scale.h"
#include "plugins/thumbnailer/command_line.h"
#include "plugins/thumbnailer/input_name.h"
#include "plugins/thumbnailer/output_name.h"
#include "plugins/thumbnailer/thumbnail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace strview::thumbnail {
namespace {

using fixture::Bytes;

// Exercises the thumbnailer from both ends: the pure arithmetic of sizes, scaling and page layout,
// then the argument and path handling around it. Most tests walk a table of cases and print the
// failing case with the check. The scaler tests share two helpers: shrink feeds a picture to
// AreaScaler in bands from the top, and referenceMean works out the same pixels independently.
// Tests of whole thumbnails go through thumbnailOf, which opens a file held in memory and scales
// it, so a refusal at either step surfaces there. Only the output test touches the disk, in a
// scratch folder.
TEST(ThumbnailSize, FitsTheLongerSideAndKeepsTheShape)
{
    // The longer side lands on the limit and the other follows in proportion, but never below 1:
    // 640 x 200000 into 128 would be 0.41 columns wide, and 1 is expected.
    const struct {
        int width, height, longest;
        Size expected;
    } cases[] = {
        {640, 480, 128, {128, 96}},   {640, 480, 256, {256, 192}},
        {640, 480, 640, {640, 480}},  {640, 480, 1024, {640, 480}},  // never enlarged
        {256, 65536, 256, {1, 256}},                                 // a sliver keeps a column
        {640, 200000, 128, {1, 128}}, {3, 2, 1, {1, 1}},
        {512, 512, 256, {256, 256}},  {512, 256, 100, {100, 50}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitInto(c.width, c.height, c.longest), c.expected)
            << c.width << " x " << c.height << " into " << c.longest;
}

// The mean of the source over the area an output pixel covers, in floating
// point, each source pixel weighted by the part of it inside.
double referenceMean(const Picture& source, Size size, int ox, int oy, int channel)
{
    // Source pixels per output pixel, seldom whole: 37 columns into 10 give 3.7, so output column
    // 0 takes columns 0 to 2 whole and 0.7 of column 3.
    const double sx = double(source.width()) / size.width, sy = double(source.height()) / size.height;
    double sum = 0, area = 0;
    for (int y = 0; y < source.height(); ++y) {
        // The part of source row y that lies inside the output row's span. For 23 rows into 7 the
        // span of row 0 ends at 3.2857, so row 3 counts for 0.2857.
        const double h = std::min(y + 1.0, (oy + 1) * sy) - std::max(double(y), oy * sy);
        // A row outside the span gives zero or a negative height, which would take away from the
        // sums if it were let through.
        if (h <= 0)
            continue;
        for (int x = 0; x < source.width(); ++x) {
            const double w = std::min(x + 1.0, (ox + 1) * sx) - std::max(double(x), ox * sx);
            if (w <= 0)
                continue;
            const Bgr c = source.pixel(x, y);
            // Channels are numbered 0 blue, 1 green, 2 red; the caller's array of results must
            // keep that order.
            sum += w * h * (channel == 0 ? c.b : channel == 1 ? c.g : c.r);
            area += w * h;
        }
    }
    // Dividing by the area gathered makes this a weighted mean. The area is above zero as long as
    // ox and oy lie inside size.
    return sum / area;
}

// Hands the scaler every source row once, in order, before taking the result. The last band is cut
// to what is left: 23 rows in bands of 5 go in as 5, 5, 5, 5 and 3. bandRows must be at least 1,
// or the loop would not advance.
Picture shrink(const Picture& source, Size size, int bandRows)
{
    AreaScaler scaler(source.form(), source.width(), source.height(), size);
    for (int top = 0; top < source.height(); top += bandRows)
        scaler.addRows(source.row(top), source.rowBytes(), std::min(bandRows, source.height() - top));
    return scaler.take();
}

TEST(AreaScaler, EveryPixelIsTheMeanOfTheAreaItCovers)
{
    // The band heights mostly don't line up with the output rows, so a pixel's sum has to carry
    // over from one addRows call to the next.
    const struct {
        PixelForm form;
        int width, height;
        Size size;
        int bandRows;
    } cases[] = {
        {PixelForm::rgb15(), 37, 23, {10, 7}, 5},   // fractions of pixels on every side
        {PixelForm::rgb15(), 41, 30, {41, 3}, 30},  // rows only
        {PixelForm::bgr24(), 29, 31, {4, 31}, 1},   // columns only, a row at a time
        {PixelForm::bgr24(), 13, 11, {13, 11}, 4},  // no change
        {PixelForm::xrgb32(), 9, 17, {2, 3}, 7},    // any other form
        {PixelForm::indexed(8, {{1, 2, 3}, {200, 100, 50}, {255, 255, 255}}), 15, 12, {4, 5}, 3},
    };
    for (const auto& c : cases) {
        Picture source = Picture::blank(c.form, c.width, c.height);
        const Bytes bytes = fixture::patternBytes(source.byteCount());
        std::copy(bytes.begin(), bytes.end(), source.mutableBits());
        const Picture result = shrink(source, c.size, c.bandRows);
        // The size is asserted first because the loops below read pixels by the expected size.
        ASSERT_EQ(result.width(), c.size.width);
        ASSERT_EQ(result.height(), c.size.height);
        for (int y = 0; y < c.size.height; ++y)
            for (int x = 0; x < c.size.width; ++x) {
                const Bgr got = result.pixel(x, y);
                const int channels[] = {got.b, got.g, got.r};
                // Rounding to the nearest whole value moves a mean by at most 0.5; the extra 1e-9
                // allows for floating-point error in the reference.
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_NEAR(channels[channel], referenceMean(source, c.size, x, y, channel), 0.5 + 1e-9)
                        << c.width << " x " << c.height << " pixel " << x << ", " << y << " channel " << channel;
            }
    }
}

TEST(AreaScaler, FineStripesBlendInsteadOfAliasing)
{
    // Columns of full and no blue, 640 to 128: five columns an output pixel,
    // three or two of them blue, whatever rows are skipped.
    Picture source = Picture::blank(PixelForm::rgb15(), 640, 480);
    // Each pixel is two bytes, low byte first, with blue in the low five bits: 0x1F is full blue
    // and the high byte stays 0.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            source.mutableRow(y)[2 * x] = x % 2 == 0 ? 0x1F : 0;
            source.mutableRow(y)[2 * x + 1] = 0;
        }
    // Each output row covers five source rows, and 64 is no multiple of five, so some straddle two
    // bands: output row 12 covers rows 60 to 64.
    const Picture result = shrink(source, {128, 96}, 64);
    // Output column 0 covers columns 0 to 4, where 0, 2 and 4 are blue: 3/5 of 255 is 153. Column
    // 1 covers 5 to 9, where only 6 and 8 are: 2/5 gives 102.
    for (int x = 0; x < 128; ++x)
        EXPECT_EQ(result.pixel(x, 50), (Bgr{x % 2 == 0 ? std::uint8_t{153} : std::uint8_t{102}, 0, 0})) << x;
}

TEST(WadPages, TallBlocksShowTheirFirstPagesTwoARow)
{
    // A page is 256 rows. A block that fits in one page gets no layout, all zeros; a taller one
    // counts a started page as a page, so 600 rows make 3, and stops at 4 however tall it is.
    const struct {
        int height;
        int pages, columns, rows;
    } cases[] = {{1, 0, 0, 0},   {256, 0, 0, 0},  {257, 2, 2, 1},  {512, 2, 2, 1},
                 {600, 3, 2, 2}, {1024, 4, 2, 2}, {65536, 4, 2, 2}};
    for (const auto& c : cases) {
        const PageLayout layout = wadPageLayout(c.height);
        EXPECT_EQ(layout.pages, c.pages) << c.height;
        EXPECT_EQ(layout.columns, c.columns) << c.height;
        EXPECT_EQ(layout.rows, c.rows) << c.height;
    }
}

Picture thumbnailOf(FileKind kind, const Bytes& file, int longest)
{
    const auto reader = openReader(kind, std::make_unique<MemorySource>(file));
    return makeThumbnail(kind, *reader, longest);
}

TEST(Thumbnail, AWadOfThreePagesIsASquareOfThemWithTheFourthBlack)
{
    const Bytes file = fixture::wadFile(2, 3 * 256);
    const Picture whole = readPicture(FileKind::wad, std::make_unique<MemorySource>(file)).picture;
    // Two pages of 256 side by side fill 512 exactly, so nothing is scaled and pixels can be
    // compared for equality.
    const Picture thumb = thumbnailOf(FileKind::wad, file, 512);
    ASSERT_EQ(thumb.width(), 512);
    ASSERT_EQ(thumb.height(), 512);
    for (const auto& [x, y] : {std::pair{0, 0}, {255, 255}, {17, 200}})
        EXPECT_EQ(thumb.pixel(x, y), whole.pixel(x, y));
    EXPECT_EQ(thumb.pixel(256 + 9, 13), whole.pixel(9, 256 + 13));  // page 2, top right
    EXPECT_EQ(thumb.pixel(9, 256 + 13), whole.pixel(9, 512 + 13));  // page 3, bottom left
    EXPECT_EQ(thumb.pixel(300, 300), (Bgr{}));                      // no page 4
}

TEST(Thumbnail, AnStrIsShrunkWhole)
{
    const Bytes file = fixture::strFile(480, 7);
    const Picture thumb = thumbnailOf(FileKind::str, file, 64);
    EXPECT_EQ(thumb.width(), 64);
    EXPECT_EQ(thumb.height(), 48);
    // The source has 15-bit pixels; the thumbnail comes out in 24 bits, which can hold the blended
    // values.
    EXPECT_TRUE(thumb.form().is24Bit());
}

TEST(Thumbnail, RefusesWhatTheReaderRefusesAndFilesWithNoRow)
{
    // A block that claims more than the file holds; an STR of less than a row.
    fixture::Wad lying{.blockSize = 0xFFFFFFFF, .block = Bytes(768)};
    EXPECT_THROW(thumbnailOf(FileKind::wad, lying.build(), 256), Error);
    // A row is 640 pixels of two bytes, 1280 in all, so 1279 bytes fall one short.
    EXPECT_THROW(thumbnailOf(FileKind::str, Bytes(1279), 256), Error);
    EXPECT_THROW(thumbnailOf(FileKind::wad, fixture::wadFile(0, 0, 767), 256), Error);
    // The shapes strconv refuses as far larger than their files, as the
    // thumbnailer's kinds: 62 bytes of BMP claiming 18918 x 18918 pixels.
    for (const test::ViewerCase& c : test::budgetShapes())
        EXPECT_THROW(thumbnailOf(*kindOfName(c.name), c.bytes, 256), Error) << c.name;
}

TEST(InputName, PathsAndFileUrisAreLocalOtherUrisAreNot)
{
    // A colon alone doesn't make a URI, so a:b.str stays a path. The file scheme matches in either
    // case, its host may be empty or localhost, and the path must be absolute. Escapes become raw
    // bytes; a cut or non-hex escape is refused, and so is %00, which would end a C string early.
    const struct {
        const char* argument;
        const char* path;  // nullptr: refused
    } cases[] = {
        {"/levels/title.str", "/levels/title.str"},
        {"title.str", "title.str"},
        {"a:b.str", "a:b.str"},
        {"file:///levels/my%20level.STR", "/levels/my level.STR"},
        {"FILE:///x/%c3%a9.wad", "/x/\xc3\xa9.wad"},
        {"file://localhost/x.wad", "/x.wad"},
        {"file:/x.wad", "/x.wad"},
        {"file://server/x.wad", nullptr},
        {"http://example.org/x.str", nullptr},
        {"file:///x%2", nullptr},
        {"file:///x%zz.str", nullptr},
        {"file:///x%00.str", nullptr},
        {"file:relative.str", nullptr},
    };
    for (const auto& c : cases) {
        const auto path = localPathOf(c.argument);
        if (c.path)
            EXPECT_EQ(path, std::filesystem::path(c.path)) << c.argument;
        else
            EXPECT_FALSE(path) << c.argument;
    }
}

// The thumbnailer is run with any names: it never writes over the file it
// reads, however the output leads to it, nor over a game file.
TEST(ThumbnailOutput, NeverTheInputNorAGameFile)
{
    namespace fs = std::filesystem;
    test::ScratchFolder folder;
    const fs::path input = folder.write({"level.str", fixture::strFile(2)});
    folder.write({"other.wad", fixture::wadFile(0, 1)});
    fs::create_symlink(input, folder.path() / "link.png");
    // A hard link is the same file under another name with no link to follow, so comparing
    // resolved paths would not find it.
    fs::create_hard_link(input, folder.path() / "hard.png");
    fs::create_symlink(folder.path() / "other.wad", folder.path() / "to-wad.png");
    fs::create_symlink(folder.path() / "gone.png", folder.path() / "dangling.png");
    // A game file's extension is refused in any case, even where no such file exists yet, and also
    // when a symlink leads to one. Only the last extension counts, so level.str.png is taken, as
    // is a link whose target doesn't exist.
    const struct {
        const char* output;
        bool taken;
    } cases[] = {
        {"level.str", false},   {"link.png", false},     {"hard.png", false},   {"other.wad", false},
        {"new.STR", false},     {"new.Wad", false},      {"to-wad.png", false}, {"level.png", true},
        {"dangling.png", true}, {"level.str.png", true},
    };
    for (const auto& c : cases) {
        const fs::path output = folder.path() / c.output;
        if (c.taken) {
            EXPECT_NO_THROW(requireSafeOutput(input, output)) << c.output;
            continue;
        }
        // Caught by hand rather than with EXPECT_THROW, so that the kind and the message can be
        // checked too.
        try {
            requireSafeOutput(input, output);
            ADD_FAILURE() << c.output << " taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Fault::refused) << c.output;
            EXPECT_NE(e.describe().find(c.output), std::string::npos) << e.describe();
        }
    }
}

// The words as a file manager or a person gives them, through getopt_long.
// --help reads as a terminal shows it: no line past 80 columns, none ending
// short of the next word, which would have fitted on it.
TEST(ThumbnailerCommandLine, HelpIsWrappedAtEightyColumns)
{
    std::istringstream help(helpText());
    std::vector<std::string> lines;
    for (std::string line; std::getline(help, line);)
        lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 80u) << lines[i];
        // Pairs with a blank line are left out, since a paragraph may end short.
        if (i + 1 < lines.size() && !lines[i].empty() && !lines[i + 1].empty()) {
            // Without a space the whole next line is the word. An indented line gives an empty
            // word, so the line before it passes only at 80 columns.
            const std::string nextWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
            // The 1 is the space between: a line of 75 before a word of 5 makes 81 and passes,
            // while one of 74 makes 80 and fails.
            EXPECT_GT(lines[i].size() + 1 + nextWord.size(), 80u) << "ragged: " << lines[i];
        }
    }
}

TEST(ThumbnailerCommandLine, TakesTheSizeAnywhereAndRefusesWhatItDoesNotKnow)
{
    // Where an error is expected, the mode, size and names are placeholders that nothing compares.
    // --si is refused although getopt_long by itself would accept it as short for --size, and
    // --help wins over a bad option after it.
    const struct {
        std::vector<std::string> words;
        Mode mode;
        int size;
        const char* input;
        const char* output;
        const char* error;  // nullptr: taken
    } cases[] = {
        {{"-s", "128", "a.str", "a.png"}, Mode::thumbnail, 128, "a.str", "a.png", nullptr},
        {{"a.str", "a.png"}, Mode::thumbnail, kDefaultSize, "a.str", "a.png", nullptr},
        {{"a.str", "-s64", "a.png"}, Mode::thumbnail, 64, "a.str", "a.png", nullptr},
        {{"--size=2048", "a.str", "a.png"}, Mode::thumbnail, 2048, "a.str", "a.png", nullptr},
        {{"--", "-a.str", "-"}, Mode::thumbnail, kDefaultSize, "-a.str", "-", nullptr},
        {{"--help", "--bogus"}, Mode::help, kDefaultSize, "", "", nullptr},
        {{"a.str", "--version"}, Mode::version, kDefaultSize, "", "", nullptr},
        {{"a.str", "a.png", "-s"}, {}, 0, "", "", "-s needs a size"},
        {{"-s", "0", "a.str", "a.png"}, {}, 0, "", "", "the size must be a whole number from 1 to 2048"},
        {{"-s", "2049", "a.str", "a.png"}, {}, 0, "", "", "the size must be a whole number from 1 to 2048"},
        {{"-s", "12x", "a.str", "a.png"}, {}, 0, "", "", "the size must be a whole number from 1 to 2048"},
        {{"--si", "12", "a.str", "a.png"}, {}, 0, "", "", "unknown option --si"},
        {{"-x", "a.str", "a.png"}, {}, 0, "", "", "unknown option -x"},
        {{"a.str"}, {}, 0, "", "", "needs an input and an output"},
        {{"a.str", "b.png", "c.png"}, {}, 0, "", "", "needs an input and an output"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words{"strview-thumbnailer"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        // getopt_long takes writable pointers and may reorder them. They point into the strings of
        // words, which must not change or grow from here on.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        // argv ends with a null pointer that argc doesn't count, hence words.size() below.
        argv.push_back(nullptr);
        const std::string shown = words.size() > 1 ? words[1] + " ..." : "";
        try {
            // getopt_long keeps its place in global variables and all the cases run in one
            // process, so each call has to start its scan afresh.
            const Request request = parseCommandLine(static_cast<int>(words.size()), argv.data());
            EXPECT_EQ(c.error, nullptr) << shown;
            EXPECT_EQ(request.mode, c.mode) << shown;
            // For help and version only the mode is compared; the other columns of those rows go
            // unread.
            if (request.mode == Mode::thumbnail) {
                EXPECT_EQ(request.size, c.size) << shown;
                EXPECT_EQ(request.input, c.input) << shown;
                EXPECT_EQ(request.output, c.output) << shown;
            }
        } catch (const UsageError& e) {
            // Must be an ASSERT: the next line compares a string with c.error, which can't be done
            // with a null pointer.
            ASSERT_NE(c.error, nullptr) << shown << ": " << e.what();
            EXPECT_EQ(std::string(e.what()), c.error) << shown;
        }
    }
}

}  // namespace
}  // namespace strview::thumbnail
