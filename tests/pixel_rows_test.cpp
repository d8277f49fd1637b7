// SPDX-License-Identifier: MIT
// Every vector form of the row conversions against the plain loops, over
// every 15-bit word and rows of every short length (where the vector loops
// hand over to the plain one) and a few long ones. Each row sits in memory
// of exactly its size, so a read past its end is the sanitizer's to catch,
// and a guard follows each output row, so a write past it is caught here.

#include "core/colour.h"
#include "core/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace strview {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::size_t> rowLengths()
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 50; ++n)
        lengths.push_back(n);
    for (std::size_t n : {255, 256, 257, 639, 640, 641, 1001})
        lengths.push_back(n);
    return lengths;
}

// Every 16-bit word once, bit 15 set and not.
Bytes everyWord()
{
    Bytes words(2 * 65536);
    for (unsigned w = 0; w < 65536; ++w) {
        words[2 * w] = static_cast<std::uint8_t>(w);
        words[2 * w + 1] = static_cast<std::uint8_t>(w >> 8);
    }
    return words;
}

// 3-byte pixels: every byte value in every channel, and random ones.
Bytes everyByteInEveryChannel()
{
    Bytes pixels;
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned channel = 0; channel < 3; ++channel)
            for (unsigned other : {0u, 0x7Fu, 0xFFu})
                for (unsigned c = 0; c < 3; ++c)
                    pixels.push_back(static_cast<std::uint8_t>(c == channel ? v : other));
    std::mt19937 random(7);
    for (int i = 0; i < 3 * 20000; ++i)
        pixels.push_back(static_cast<std::uint8_t>(random()));
    return pixels;
}

constexpr std::uint8_t kGuard = 0xA5;

// Runs `convert` on `source` cut into rows of n pixels of `inBytes` bytes
// each, through the given form and the plain one, and compares the outputs
// (with a guard of bytes after each).
template <typename Convert>
void compareRows(const Bytes& source, std::size_t inBytes, std::size_t outBytes, Convert convert,
                 const std::string& what)
{
    const std::size_t pixels = source.size() / inBytes;
    for (const std::size_t n : rowLengths()) {
        for (std::size_t first = 0; first < pixels; first += n == 0 ? pixels : n) {
            const std::size_t count = std::min(n, pixels - first);
            const Bytes in(source.begin() + static_cast<std::ptrdiff_t>(first * inBytes),
                           source.begin() + static_cast<std::ptrdiff_t>((first + count) * inBytes));
            Bytes got(outBytes * count + 16, kGuard), want(outBytes * count + 16, kGuard);
            convert(in, got, count, false);
            convert(in, want, count, true);
            if (got != want) {
                std::size_t at = 0;
                while (got[at] == want[at])
                    ++at;
                FAIL() << what << ": row of " << n << " from pixel " << first << " differs at byte " << at
                       << (at >= outBytes * count ? " (past the row's end)" : "");
            }
        }
    }
}

class RowConversionsTest : public testing::TestWithParam<const RowConversions*> {
protected:
    const RowConversions& form() const { return *GetParam(); }
    const RowConversions& plain() const { return plainRowConversions(); }
};

TEST_P(RowConversionsTest, WidensEveryWordAsThePlainLoopDoes)
{
    const Bytes words = everyWord();
    compareRows(
        words, 2, 3,
        [&](const Bytes& in, Bytes& out, std::size_t n, bool reference) {
            (reference ? plain() : form()).rgb15ToBgr24(in.data(), out.data(), n);
        },
        "to 24-bit");
    compareRows(
        words, 2, 4,
        [&](const Bytes& in, Bytes& out, std::size_t n, bool reference) {
            (reference ? plain() : form()).rgb15ToXrgb32(in.data(), out.data(), n);
        },
        "to 32-bit");
}

TEST_P(RowConversionsTest, NarrowsEveryChannelValueAsThePlainLoopDoes)
{
    // Every widened 15-bit colour, then every byte in each channel.
    Bytes pixels(3 * 32768);
    plain().rgb15ToBgr24(everyWord().data(), pixels.data(), 32768);
    const Bytes more = everyByteInEveryChannel();
    pixels.insert(pixels.end(), more.begin(), more.end());
    compareRows(
        pixels, 3, 2,
        [&](const Bytes& in, Bytes& out, std::size_t n, bool reference) {
            (reference ? plain() : form()).bgr24ToRgb15(in.data(), out.data(), n);
        },
        "to 15-bit");
}

TEST_P(RowConversionsTest, ExchangesRedAndBlueAsThePlainLoopDoes)
{
    compareRows(
        everyByteInEveryChannel(), 3, 3,
        [&](const Bytes& in, Bytes& out, std::size_t n, bool reference) {
            std::copy(in.begin(), in.end(), out.begin());
            Bytes row(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(3 * n));  // exactly its size
            (reference ? plain() : form()).swapRedBlue(row.data(), row.data(), n);
            std::copy(row.begin(), row.end(), out.begin());
        },
        "red and blue in place");
    compareRows(
        everyByteInEveryChannel(), 3, 3,
        [&](const Bytes& in, Bytes& out, std::size_t n, bool reference) {
            (reference ? plain() : form()).swapRedBlue(in.data(), out.data(), n);
        },
        "red and blue copied");
    const Bytes pixels{1, 2, 3, 4, 5, 6};
    Bytes copied(6);
    form().swapRedBlue(pixels.data(), copied.data(), 2);
    EXPECT_EQ(copied, (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST_P(RowConversionsTest, CountsTopBitsAsThePlainLoopDoes)
{
    const Bytes words = everyWord();
    EXPECT_EQ(form().countTopBitWords(words.data(), words.size()), 32768u);
    for (const std::size_t n : rowLengths()) {
        for (std::size_t first = 0; first + 2 * n + 1 <= words.size(); first += 2 * n + 1) {
            // Odd byte counts: the last byte is half a word, and no top bit.
            for (const std::size_t bytes : {2 * n, 2 * n + 1}) {
                const Bytes in(words.begin() + static_cast<std::ptrdiff_t>(first),
                               words.begin() + static_cast<std::ptrdiff_t>(first + bytes));
                ASSERT_EQ(form().countTopBitWords(in.data(), bytes), plain().countTopBitWords(in.data(), bytes))
                    << bytes << " bytes from byte " << first;
            }
            if (n == 0)
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, RowConversionsTest, testing::ValuesIn(rowConversionsHere()),
                         [](const testing::TestParamInfo<const RowConversions*>& conversions) {
                             return std::string(conversions.param->name);
                         });

// The plain loops themselves against the channel rules of core/colour.h.
TEST(PlainRowConversions, FollowTheChannelRules)
{
    const Bytes words = everyWord();
    Bytes wide(3 * 65536), back(2 * 65536);
    plainRowConversions().rgb15ToBgr24(words.data(), wide.data(), 65536);
    plainRowConversions().bgr24ToRgb15(wide.data(), back.data(), 65536);
    for (unsigned w = 0; w < 65536; ++w) {
        ASSERT_EQ(wide[3 * w], widen5(w)) << w;
        ASSERT_EQ(wide[3 * w + 1], widen5(w >> 5)) << w;
        ASSERT_EQ(wide[3 * w + 2], widen5(w >> 10)) << w;
        ASSERT_EQ(back[2 * w] | back[2 * w + 1] << 8, w & 0x7FFF) << w;
    }
    EXPECT_EQ(plainRowConversions().countTopBitWords(words.data(), words.size()), 32768u);
}

TEST(RowConversions, TheChosenFormIsOneOfThoseHere)
{
    const auto here = rowConversionsHere();
    EXPECT_NE(std::find(here.begin(), here.end(), &rowConversions()), here.end());
#if defined(__x86_64__)
    EXPECT_GE(here.size(), 2u) << "SSE2 is part of every x86-64";
#endif
}

}  // namespace
}  // namespace strview
