/*
 * Checks how bitmaps are created, filled, copied and read. A blank picture starts with every bit
 * set, so the tests tell written bytes from untouched ones by looking for 0xFF. Sizes and byte
 * counts are worked out by hand and compared with what the bitmap reports.
 */
#include "core/bitmap.h"
#include "core/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace strview {
namespace {

TEST(Blank, EveryBitIsSetAndGetCopiesNoMoreThanThePicture)
{
    const TBitmap picture = TBitmap::blank(PixelForm::rgb15(), 640, 3);
    // Two bytes a pixel make rows of 1280 bytes, and three rows make 3840.
    EXPECT_EQ(picture.byteCount(), 3840u);
    // Larger than the picture and zeroed, so a copy running past byte 3840 would leave a 0xFF
    // behind.
    std::vector<std::uint8_t> out(5000, 0);
    EXPECT_EQ(GetBitmapBits(picture, out.size(), out.data()), 3840u);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 3840, [](auto b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(out.begin() + 3840, out.end(), [](auto b) { return b == 0; }));
}

TEST(Blank, ZeroHeightIsEmptyButKeepsItsWidth)
{
    TBitmap picture = TBitmap::blank(PixelForm::rgb15(), 640, 0);
    EXPECT_TRUE(picture.isEmpty());
    EXPECT_EQ(picture.width(), 640);
    EXPECT_EQ(picture.byteCount(), 0u);
    // A marker value: it must survive both calls, as there is nothing to copy either way.
    std::uint8_t byte = 7;
    EXPECT_EQ(SetBitmapBits(picture, 1, &byte), 0u);
    EXPECT_EQ(GetBitmapBits(picture, 1, &byte), 0u);
    EXPECT_EQ(byte, 7);
}

TEST(Blank, RowsArePaddedToAnEvenNumberOfBytes)
{
    struct Case {
        PixelForm form;
        int width;
        std::size_t rowBytes;
    };
    // Rows round up to whole bytes, then to an even count: 3 pixels of 24 bits take 9 bytes, so
    // 10; 17 pixels of 1 bit take 3 bytes, so 4.
    const Case cases[] = {
        {PixelForm::bgr24(), 1, 4},  {PixelForm::bgr24(), 3, 10}, {PixelForm::bgr24(), 256, 768},
        {PixelForm::rgb15(), 640, 1280}, {PixelForm::indexed(1, {}), 17, 4}, {PixelForm::indexed(4, {}), 5, 4},
        {PixelForm::indexed(8, {}), 3, 4}, {PixelForm::xrgb32(), 3, 12},
    };
    for (const Case& c : cases) {
        const TBitmap picture = TBitmap::blank(c.form, c.width, 2);
        EXPECT_EQ(picture.rowBytes(), c.rowBytes) << c.form.bitsPerPixel << " bits, width " << c.width;
        EXPECT_EQ(picture.byteCount(), 2 * c.rowBytes);
    }
}

TEST(Blank, AbsurdSizesAreRefusedBeforeAnyMemoryIsTaken)
{
    // Negative sides, a side one past the limit, and sides whose product is too large: 1 << 20
    // squared is 2^40 pixels.
    const std::int64_t sizes[][2] = {{-1, 1}, {1, -1}, {kMaxDimension + 1, 1}, {640, kMaxDimension}, {1 << 20, 1 << 20}};
    for (const auto& size : sizes) {
        try {
            (void)TBitmap::blank(PixelForm::bgr24(), size[0], size[1]);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // sizes run.
            ADD_FAILURE() << size[0] << " x " << size[1] << " was accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kOutOfResources);
        }
    }
}

TEST(SetBitmapBits, ExtraSourceBytesAreIgnored)
{
    // 256 pixels of 3 bytes make 768, already even, so the row has no padding.
    TBitmap picture = TBitmap::blank(PixelForm::bgr24(), 256, 1);
    std::vector<std::uint8_t> source(1000);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(SetBitmapBits(picture, source.size(), source.data()), 768u);
    EXPECT_TRUE(std::equal(picture.bits(), picture.bits() + 768, source.begin()));
}

TEST(SetBitmapBits, ShortSourceChangesOnlyTheFirstBytes)
{
    // Four pixels take 8 bytes. Three source bytes end in the middle of the second pixel, which
    // shows that the count is in bytes, not pixels.
    TBitmap picture = TBitmap::blank(PixelForm::rgb15(), 4, 1);
    const std::uint8_t source[3] = {1, 2, 3};
    EXPECT_EQ(SetBitmapBits(picture, 3, source), 3u);
    const std::vector<std::uint8_t> expected = {1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<std::uint8_t>(picture.bits(), picture.bits() + 8), expected);
}

TEST(Copies, ShareThePixelsUntilOneIsWritten)
{
    TBitmap original = TBitmap::blank(PixelForm::rgb15(), 640, 10);
    TBitmap copy = original;
    EXPECT_TRUE(copy.sharesPixelsWith(original));

    // Zeros differ from the blank 0xFF, so the first byte shows which of the two pictures was
    // written.
    const std::uint8_t zero[2] = {0, 0};
    SetBitmapBits(copy, 2, zero);
    EXPECT_FALSE(copy.sharesPixelsWith(original));
    EXPECT_EQ(original.bits()[0], 0xFF);
    EXPECT_EQ(copy.bits()[0], 0);
}

TEST(Pixel, ReadsEveryForm)
{
    TBitmap mono = TBitmap::blank(PixelForm::indexed(1, {{0, 0, 0}, {10, 20, 30}}), 9, 1);
    mono.mutableBits()[0] = 0x7F;  // pixel 0 is index 0, pixels 1-7 index 1
    EXPECT_EQ(mono.pixel(0, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(mono.pixel(1, 0), (Bgr{10, 20, 30}));

    TBitmap nibbles = TBitmap::blank(PixelForm::indexed(4, {{1, 1, 1}, {2, 2, 2}}), 3, 1);
    nibbles.mutableBits()[0] = 0x10;  // pixel 0 index 1, pixel 1 index 0
    EXPECT_EQ(nibbles.pixel(0, 0), (Bgr{2, 2, 2}));
    EXPECT_EQ(nibbles.pixel(1, 0), (Bgr{1, 1, 1}));
    // Pixel 2 is in the second byte, still 0xFF from blank, so its index is 15 in a table of two
    // colours.
    EXPECT_EQ(nibbles.pixel(2, 0), (Bgr{})) << "an index past the colour table reads black";

    // The low byte comes first: 0xE0 then 0x07 make 0x07E0, the whole green mask, and a full 6-bit
    // value reads as 0xFF.
    TBitmap rgb565 = TBitmap::blank(PixelForm::masked(16, 0xF800, 0x07E0, 0x001F), 1, 1);
    rgb565.mutableBits()[0] = 0xE0;  // green 0x3F (6 bits), red and blue 0
    rgb565.mutableBits()[1] = 0x07;
    EXPECT_EQ(rgb565.pixel(0, 0), (Bgr{0, 0xFF, 0}));

    // Full 5-bit channels must widen to 0xFF; a plain shift by 3 would give 0xF8.
    const TBitmap white = TBitmap::blank(PixelForm::rgb15(), 1, 1);
    EXPECT_EQ(white.pixel(0, 0), (Bgr{0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace strview
