// SPDX-License-Identifier: MIT
#include "core/draw.h"

#include "core/colour.h"
#include "core/little_endian.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace strview {
namespace {

using test::drawOnto;
using test::make15;

// Draws small made-up pictures onto blank targets or plain byte buffers and compares the result
// pixel by pixel. Whole pictures go through drawOnto, a window of the source into caller-owned
// memory goes through drawRegion, and chosen columns and rows go through drawSampled. Sources are
// mostly computed from x and y, so a check can work out the expected value again. Results are read
// back through Picture::pixel or, where the raw 16 bits matter, through word15, which joins two
// bytes with the low one first. Blank targets start white and buffers start with a filler byte, so
// anything left undrawn shows.
std::uint16_t word15(const Picture& p, int x, int y)
{
    return static_cast<std::uint16_t>(p.row(y)[2 * x] | (p.row(y)[2 * x + 1] << 8));
}

TEST(Draw, WiderSourceIsClippedAndNarrowerLeavesWhite)
{
    // A source 1000 wide fills all 640 columns, while one 320 wide must leave columns 320 to 639
    // white.
    struct Case {
        int sourceWidth;
        int firstWhiteColumn;
    };
    for (const Case c : {Case{1000, 640}, Case{320, 320}, Case{640, 640}}) {
        // The mask keeps bit 15 clear, so no source pixel can equal the 0xFFFF of an untouched
        // white one.
        const Picture source = make15(c.sourceWidth, 10, [](int x, int y) { return (x * 3 + y) & 0x7FFF; });
        Picture target = Picture::blank(PixelForm::rgb15(), 640, 10);
        drawOnto(target, source);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(word15(target, x, y), x < c.firstWhiteColumn ? ((x * 3 + y) & 0x7FFF) : 0xFFFF)
                    << "source " << c.sourceWidth << " wide, at " << x << "," << y;
    }
}

TEST(Draw, EmptySourceDrawsNothing)
{
    Picture target = Picture::blank(PixelForm::bgr24(), 4, 4);
    drawOnto(target, Picture());
    // A picture can have a width and still no rows, which is a different kind of empty from the
    // default Picture above.
    drawOnto(target, Picture::blank(PixelForm::rgb15(), 640, 0));
    for (std::size_t i = 0; i < target.byteCount(); ++i)
        ASSERT_EQ(target.bits()[i], 0xFF);
}

TEST(Draw, SameFormKeepsBit15AndOtherFormsWriteItAsZero)
{
    // 0x8421 is bit 15 plus level 1 in each channel; without that bit it is 0x0421.
    const Picture withBit15 = make15(2, 1, [](int x, int) { return x == 0 ? 0x8421 : 0xFFFF; });
    Picture same = Picture::blank(PixelForm::rgb15(), 2, 1);
    // Column 0 now holds 0xFF00, so it matches neither white nor the 0x8421 that the draw has to
    // put there.
    same.mutableBits()[0] = 0;
    drawOnto(same, withBit15);
    EXPECT_EQ(word15(same, 0, 0), 0x8421);
    EXPECT_EQ(word15(same, 1, 0), 0xFFFF);

    Picture wide = Picture::blank(PixelForm::bgr24(), 2, 1);
    drawOnto(wide, withBit15);
    // The trip through 24 bits loses bit 15 but no colour: level 1 widens to 8 and narrows back to
    // 1, and level 31 widens to 255 and narrows back to 31.
    Picture narrowed = Picture::blank(PixelForm::rgb15(), 2, 1);
    drawOnto(narrowed, wide);
    EXPECT_EQ(word15(narrowed, 0, 0), 0x0421);
    EXPECT_EQ(word15(narrowed, 1, 0), 0x7FFF);
}

TEST(Draw, IndexedAndMaskedSourcesTakeTheirColours)
{
    Picture indexed = Picture::blank(PixelForm::indexed(8, {{1, 2, 3}, {255, 255, 255}, {0, 0, 252}}), 3, 1);
    indexed.mutableBits()[0] = 2;
    indexed.mutableBits()[1] = 0;
    indexed.mutableBits()[2] = 200;  // past the colour table: black
    Picture wide = Picture::blank(PixelForm::bgr24(), 3, 1);
    drawOnto(wide, indexed);
    EXPECT_EQ(wide.pixel(0, 0), (Bgr{0, 0, 252}));
    EXPECT_EQ(wide.pixel(1, 0), (Bgr{1, 2, 3}));
    EXPECT_EQ(wide.pixel(2, 0), (Bgr{0, 0, 0}));

    // The target is one pixel wide, so only the first indexed pixel, the red one, is drawn.
    Picture narrow = Picture::blank(PixelForm::rgb15(), 1, 1);
    drawOnto(narrow, indexed);
    // Level 30 widens to 247 and level 31 to 255, so 252 is 5 away from the one and 3 from the
    // other.
    EXPECT_EQ(word15(narrow, 0, 0), 31 << 10) << "red 252 is nearest to level 31";

    Picture argb = Picture::blank(PixelForm::masked(32, 0x00FF0000, 0x0000FF00, 0x000000FF), 1, 1);
    // Read low byte first this is 0x80302010: the masks take red 0x30, green 0x20 and blue 0x10,
    // and 0x80 lies outside all three.
    const std::uint8_t px[4] = {0x10, 0x20, 0x30, 0x80};  // alpha is not colour
    std::memcpy(argb.mutableBits(), px, 4);
    Picture fromArgb = Picture::blank(PixelForm::bgr24(), 1, 1);
    drawOnto(fromArgb, argb);
    EXPECT_EQ(fromArgb.pixel(0, 0), (Bgr{0x10, 0x20, 0x30}));
}

// A channel of n bits reads the same whatever form carries it: the 555 masks
// of a 16-bit bitmap give exactly what the 15-bit form gives.
TEST(Draw, MaskedChannelsWidenAsThe15BitFormDoes)
{
    Picture masked555 = Picture::blank(PixelForm::masked(16, 0x7C00, 0x03E0, 0x001F), 32, 1);
    Picture plain = Picture::blank(PixelForm::rgb15(), 32, 1);
    for (int v = 0; v < 32; ++v) {
        // The same level goes into all three channels, so 32 pixels cover each 5-bit value; v = 1
        // gives 0x0421.
        const std::uint16_t w = static_cast<std::uint16_t>(v | (v << 5) | (v << 10));
        const std::uint8_t px[2] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)};
        std::memcpy(masked555.mutableRow(0) + 2 * v, px, 2);
        std::memcpy(plain.mutableRow(0) + 2 * v, px, 2);
    }
    Picture a = Picture::blank(PixelForm::bgr24(), 32, 1), b = Picture::blank(PixelForm::bgr24(), 32, 1);
    drawOnto(a, masked555);
    drawOnto(b, plain);
    for (int v = 0; v < 32; ++v) {
        EXPECT_EQ(a.pixel(v, 0), b.pixel(v, 0)) << v;
        // Reading a pixel directly must agree with drawing it, or the two conversions have drifted
        // apart.
        EXPECT_EQ(masked555.pixel(v, 0), b.pixel(v, 0)) << v;
    }
    // Six bits (565 green) and two bits replicate the same way.
    Picture green6 = Picture::blank(PixelForm::masked(16, 0, 0x07E0, 0), 1, 1);
    green6.mutableBits()[0] = 0x20;  // green 1
    green6.mutableBits()[1] = 0;
    // Six bits widen by repeating their top bits below: 1 becomes (1 << 2) | (1 >> 4) = 4.
    EXPECT_EQ(green6.pixel(0, 0).g, 4);
    Picture two = Picture::blank(PixelForm::masked(32, 0x3, 0, 0), 1, 1);
    const std::uint8_t red2[4] = {2, 0, 0, 0};
    std::memcpy(two.mutableBits(), red2, 4);
    // The two bits 10 are repeated four times to fill the byte: 10101010 is 0xAA.
    EXPECT_EQ(two.pixel(0, 0).r, 0xAA);
}

TEST(DrawRegion, PaintsOnlyTheAskedPartIntoForeignMemory)
{
    const Picture source = make15(640, 1000, [](int x, int y) { return (y & 1) ? 0x001F : (x == 5 ? 0x7C00 : 0); });
    const PixelForm form = PixelForm::xrgb32();
    // Two rows of eight 4-byte pixels, so a row is 32 bytes, the stride given to the target.
    std::vector<std::uint8_t> buffer(4 * 8 * 2, 0);
    // The region starts at source column 2 and row 998, so the red of source column 5 lands in
    // target column 3.
    drawRegion(PixelTarget{&form, 8, 2, 32, buffer.data()}, source, 2, 998);
    // Row 998 is even: black except column 5 red; row 999 is blue.
    EXPECT_EQ(buffer[4 * 3 + 2], 0xFF);
    EXPECT_EQ(buffer[4 * 0 + 2], 0);
    EXPECT_EQ(buffer[32 + 0], 0xFF);
    // The fourth byte carries no colour, yet it is written as 0xFF; the buffer began as zeros, so
    // the draw itself must have set it.
    EXPECT_EQ(buffer[32 + 3], 0xFF);

    std::vector<std::uint8_t> untouched(buffer.size(), 0x55);
    // The last row is 999, so a region starting at 1000 lies wholly below the picture.
    drawRegion(PixelTarget{&form, 8, 2, 32, untouched.data()}, source, 0, 1000);
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(buffer.size(), 0x55)) << "a region past the picture draws nothing";
}

// A zoom's painting: each target pixel is the source pixel its column and
// row name, whatever the target's form, and nothing past the target's rows
// is written.
TEST(DrawSampled, EachTargetPixelShowsTheSourcePixelItsPlacesName)
{
    // Every pixel a colour of its own: red the column, green the row.
    const Picture source = make15(40, 30, [](int x, int y) { return static_cast<std::uint16_t>(x << 10 | y << 5); });
    // Repeated places are what zooming in produces and gaps what zooming out does; both lists end
    // on the last column or row of the source.
    const std::vector<int> columns = {2, 2, 3, 7, 7, 7, 39};
    const std::vector<int> rows = {0, 1, 1, 1, 29};
    for (const PixelForm& form : {PixelForm::xrgb32(), PixelForm::bgr24(), PixelForm::rgb15()}) {
        const std::size_t bytes = static_cast<std::size_t>(form.bitsPerPixel / 8);
        const std::size_t stride = columns.size() * bytes + 5;  // and bytes no pixel of it
        std::vector<std::uint8_t> target(stride * rows.size(), 0x55);
        std::vector<std::uint8_t> scratch;
        drawSampled(
            PixelTarget{&form, static_cast<int>(columns.size()), static_cast<int>(rows.size()), stride, target.data()},
            source, columns, rows, scratch);
        for (std::size_t j = 0; j < rows.size(); ++j) {
            // The row is copied into a Picture of the same form so that pixel() can decode it,
            // whichever of the three forms is under test.
            Picture line = Picture::blank(form, static_cast<int>(columns.size()), 1);
            std::memcpy(line.mutableRow(0), target.data() + stride * j, columns.size() * bytes);
            for (std::size_t i = 0; i < columns.size(); ++i)
                EXPECT_EQ(line.pixel(static_cast<int>(i), 0), source.pixel(columns[i], rows[j]))
                    << form.bitsPerPixel << "-bit target, at " << i << ", " << j;
            for (std::size_t k = columns.size() * bytes; k < stride; ++k)
                EXPECT_EQ(target[stride * j + k], 0x55) << "past row " << j;
        }
    }
}

TEST(DrawSampled, PlacesOutsideTheSourceOrOutOfOrderAreRefused)
{
    const Picture source = make15(10, 10, [](int, int) { return 0x7FFF; });
    const PixelForm form = PixelForm::xrgb32();
    std::vector<std::uint8_t> target(4 * 4 * 2, 0x55);
    std::vector<std::uint8_t> scratch;
    const PixelTarget into{&form, 4, 2, 16, target.data()};
    // The source is 10 by 10, so 9 is the last valid place and 10 the first invalid one.
    const std::vector<int> inside = {0, 9}, backwards = {9, 0}, past = {8, 10}, before = {-1, 0};
    for (const auto& [columns, rows] :
         {std::pair{past, inside}, std::pair{inside, past}, std::pair{backwards, inside}, std::pair{inside, before}})
        EXPECT_THROW(drawSampled(into, source, columns, rows, scratch), std::invalid_argument);
    // The filler is intact after four refusals, so the places are checked before the first pixel
    // is written.
    EXPECT_EQ(target, std::vector<std::uint8_t>(target.size(), 0x55));
    // More places than the target holds.
    EXPECT_THROW(drawSampled(into, source, std::vector<int>{0, 1, 2, 3, 4}, inside, scratch), std::invalid_argument);
    // Two columns for a target four wide are accepted: a list may be shorter than the target, but
    // not longer.
    drawSampled(into, source, inside, inside, scratch);
    EXPECT_EQ(target[2], 0xFF);
}

// Every value of every channel, in rows whose lengths leave every remainder
// after the vector steps, narrowed to the nearest level, and nothing written
// past the row.
TEST(Draw, NarrowsEvery24BitRowLengthPixelByPixel)
{
    const PixelForm rgb15 = PixelForm::rgb15();
    for (const int width : {1, 7, 15, 16, 17, 33, 256, 301}) {
        Picture picture = Picture::blank(PixelForm::bgr24(), width, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* px = picture.mutableRow(y) + 3 * x;
                // Blue and red wrap at 256, so over the 256 rows each column passes through every
                // value of each channel, even at width 1.
                px[0] = static_cast<std::uint8_t>(x + y);
                px[1] = static_cast<std::uint8_t>(y);
                px[2] = static_cast<std::uint8_t>(255 - y + 3 * x);
            }
        // Two spare bytes follow the pixels. They count in the stride but belong to no pixel, so a
        // vector step that overruns the row changes them.
        std::vector<std::uint8_t> row(2 * static_cast<std::size_t>(width) + 2, 0xEE);
        for (int y = 0; y < 256; ++y) {
            drawRegion(PixelTarget{&rgb15, width, 1, row.size(), row.data()}, picture, 0, y);
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* px = picture.row(y) + 3 * x;
                // The one-pixel function is the reference: a whole-row conversion must give the
                // same word at each position, in the vector steps and in the remainder alike.
                ASSERT_EQ(load16(row.data() + 2 * x), narrowToRgb15(px[0], px[1], px[2])) << width << " x " << y;
            }
            ASSERT_EQ(row[2 * static_cast<std::size_t>(width)], 0xEE) << "nothing written past the row";
        }
    }
}

}  // namespace
}  // namespace strview
