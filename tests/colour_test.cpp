// SPDX-License-Identifier: MIT
#include "core/colour.h"
#include "core/draw.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace strview {
namespace {

// Checks how a colour channel goes from five bits to eight and back: first the two conversion
// functions on their own, then whole pictures drawn from 15 to 24 bits and back.
TEST(Colour, WideningReplicatesTheTopBits)
{
    EXPECT_EQ(widen5(0), 0);
    EXPECT_EQ(widen5(31), 255) << "white must stay white";
    // 16 is 10000 in binary: shifted up it gives 0x80, and its top three bits, 100, fill the low
    // end with 4.
    EXPECT_EQ(widen5(16), 0x84);
}

TEST(Colour, NarrowingPicksTheNearestLevelAndTiesGoLower)
{
    for (unsigned c = 0; c < 256; ++c) {
        const int chosen = widen5(narrow8to5(static_cast<std::uint8_t>(c)));
        for (unsigned v = 0; v < 32; ++v) {
            const int other = widen5(v);
            const int dChosen = std::abs(static_cast<int>(c) - chosen), dOther = std::abs(static_cast<int>(c) - other);
            // Channel 4 lies midway between levels 0 and 8, so the tie must go to 0.
            EXPECT_TRUE(dChosen < dOther || (dChosen == dOther && chosen <= other))
                << "channel " << c << " went to " << chosen << " but " << other << " is nearer";
        }
    }
}

// Every 15-bit colour drawn to 24 bits and back comes out unchanged.
TEST(Colour, All32768ColoursSurviveARoundTripThrough24Bits)
{
    Picture all = Picture::blank(PixelForm::rgb15(), 256, 128);
    for (unsigned i = 0; i < 32768; ++i) {
        all.mutableBits()[2 * i] = static_cast<std::uint8_t>(i);
        all.mutableBits()[2 * i + 1] = static_cast<std::uint8_t>(i >> 8);
    }
    Picture wide = Picture::blank(PixelForm::bgr24(), 256, 128);
    test::drawOnto(wide, all);
    Picture back = Picture::blank(PixelForm::rgb15(), 256, 128);
    test::drawOnto(back, wide);
    for (unsigned i = 0; i < 32768; ++i) {
        const unsigned word = back.bits()[2 * i] | (back.bits()[2 * i + 1] << 8);
        ASSERT_EQ(word, i);
        const std::uint8_t* px = wide.bits() + wide.rowBytes() * (i / 256) + 3 * (i % 256);
        // The index goes in unmasked, so this relies on widen5 using just the low five bits: 33
        // must widen like 1.
        ASSERT_EQ(px[0], widen5(i));
        ASSERT_EQ(px[1], widen5(i >> 5));
        ASSERT_EQ(px[2], widen5(i >> 10));
    }
}

}  // namespace
}  // namespace strview
