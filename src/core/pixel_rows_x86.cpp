// SPDX-License-Identifier: MIT
// The row conversions in the vector registers of x86-64: SSE2, which every
// x86-64 processor has, and AVX2, built with the target attribute so that the
// rest of the program stays runnable anywhere. Each loop takes as many pixels
// as its registers hold and leaves the last few to the plain loop, and no
// loop reads or writes a byte past its n pixels: where a store writes a few
// bytes too many, the next store, or the plain loop, writes them again, and
// the loop stops while those bytes still belong to the row.

#include "core/pixel_rows.h"

#if defined(__GNUC__) && defined(__x86_64__)

#include <immintrin.h>

#include <array>
#include <cstring>

#define STRVIEW_AVX2 __attribute__((target("avx2")))

namespace strview::vector_rows {

namespace {

const RowConversions& plain() noexcept
{
    return plainRowConversions();
}

__m128i load128(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void store128(std::uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// The first 12 bytes only: the last store of a row.
void store12(std::uint8_t* p, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    const int last = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
    std::memcpy(p + 8, &last, 4);
}

// 12 bytes from p, and 4 zeros: the 16 bytes that end at p + 12, moved down.
__m128i load12(const std::uint8_t* p)
{
    return _mm_srli_si128(load128(p - 4), 4);
}

// Masks of the bytes of 16 3-byte pixels (48 bytes) by their place in a
// pixel: first, middle, last.
constexpr std::array<std::uint8_t, 48> placeMask(unsigned place)
{
    std::array<std::uint8_t, 48> mask{};
    for (unsigned i = 0; i < 48; ++i)
        mask[i] = i % 3 == place ? 0xFF : 0x00;
    return mask;
}
alignas(16) constexpr std::array<std::uint8_t, 48> kFirst = placeMask(0);
alignas(16) constexpr std::array<std::uint8_t, 48> kMiddle = placeMask(1);
alignas(16) constexpr std::array<std::uint8_t, 48> kLast = placeMask(2);

// ---- SSE2 ----

// Eight 15-bit words widened, in 16-bit lanes: blue | green << 8, and red.
// widen5(v) is (v x 33) >> 2 (the five bits beside themselves, then two
// shifted out), which a multiply by 33 shifted to where the channel sits
// gives at once: blue from the top of the lane, (w << 11) x 264 >> 16; green
// in the high byte, (w & 0x3E0) x 66 with its low bits cleared; red, (w &
// 0x7C00) x 528 >> 16.
void widen8(__m128i w, __m128i& blueGreen, __m128i& red)
{
    const __m128i blue = _mm_mulhi_epu16(_mm_slli_epi16(w, 11), _mm_set1_epi16(264));
    const __m128i green = _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(w, _mm_set1_epi16(0x03E0)), _mm_set1_epi16(66)),
                                        _mm_set1_epi16(static_cast<short>(0xFF00)));
    blueGreen = _mm_or_si128(blue, green);
    red = _mm_mulhi_epu16(_mm_and_si128(w, _mm_set1_epi16(0x7C00)), _mm_set1_epi16(528));
}

// Four pixels of four bytes (the fourth zero) packed into the first 12 bytes.
__m128i packThrees(__m128i x)
{
    // In each 64-bit half: the first pixel, the second moved down over the
    // first's zero byte (6 bytes); then the second half moved down over the
    // first half's two zero bytes.
    const __m128i first = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const __m128i second = _mm_set_epi32(-1, static_cast<int>(0xFF000000u), -1, static_cast<int>(0xFF000000u));
    const __m128i six = _mm_or_si128(_mm_and_si128(x, first), _mm_and_si128(_mm_srli_epi64(x, 8), second));
    return _mm_or_si128(_mm_move_epi64(six), _mm_srli_si128(_mm_unpackhi_epi64(_mm_setzero_si128(), six), 2));
}

void rgb15ToBgr24Sse2(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    std::size_t i = 0;
    // Eight pixels make 24 bytes, stored as 16 and 16 (4 bytes past them,
    // stored again next time round), or 16 and 12 at the end.
    for (; i + 8 <= n; i += 8) {
        __m128i blueGreen, red;
        widen8(load128(in + 2 * i), blueGreen, red);
        store128(out + 3 * i, packThrees(_mm_unpacklo_epi16(blueGreen, red)));
        const __m128i high = packThrees(_mm_unpackhi_epi16(blueGreen, red));
        if (i + 10 <= n)
            store128(out + 3 * i + 12, high);
        else
            store12(out + 3 * i + 12, high);
    }
    plain().rgb15ToBgr24(in + 2 * i, out + 3 * i, n - i);
}

void rgb15ToXrgb32Sse2(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i blueGreen, red;
        widen8(load128(in + 2 * i), blueGreen, red);
        red = _mm_or_si128(red, _mm_set1_epi16(static_cast<short>(0xFF00)));
        store128(out + 4 * i, _mm_unpacklo_epi16(blueGreen, red));
        store128(out + 4 * i + 16, _mm_unpackhi_epi16(blueGreen, red));
    }
    plain().rgb15ToXrgb32(in + 2 * i, out + 4 * i, n - i);
}

// Four 3-byte pixels (the first 12 bytes of x) spread to 32-bit lanes:
// blue | green << 8 | red << 16.
__m128i spreadThrees(__m128i x)
{
    // Two pixels in each 64-bit half, then the second of each moved up a byte.
    const __m128i halves = _mm_unpacklo_epi64(x, _mm_srli_si128(x, 6));
    const __m128i first = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const __m128i second = _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0);
    return _mm_or_si128(_mm_and_si128(halves, first), _mm_and_si128(_mm_slli_epi64(halves, 8), second));
}

// Spread pixels narrowed to 15-bit words, one in each 32-bit lane:
// narrow8to5 is (c x 31 + 131) >> 8, which fits 16-bit lanes.
__m128i narrowSpread(__m128i u)
{
    const __m128i k31 = _mm_set1_epi16(31), k131 = _mm_set1_epi16(131);
    const auto narrow = [&](__m128i c) { return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(c, k31), k131), 8); };
    const __m128i blueRed = narrow(_mm_and_si128(u, _mm_set1_epi16(0xFF)));  // blue low, red high
    const __m128i green = narrow(_mm_srli_epi16(u, 8));                      // green low, 0 high
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(blueRed, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(green, 5)),
                        _mm_srli_epi32(blueRed, 6));
}

void bgr24ToRgb15Sse2(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    std::size_t i = 0;
    // Eight pixels are 24 bytes, read as 16 and 16 (4 bytes past them), or
    // 16 and 12 at the end.
    for (; i + 8 <= n; i += 8) {
        const std::uint8_t* p = in + 3 * i;
        const __m128i low = narrowSpread(spreadThrees(load128(p)));
        const __m128i high = narrowSpread(spreadThrees(i + 10 <= n ? load128(p + 12) : load12(p + 12)));
        store128(out + 2 * i, _mm_packs_epi32(low, high));  // every word under 0x8000
    }
    plain().bgr24ToRgb15(in + 3 * i, out + 2 * i, n - i);
}

void swapRedBlueSse2(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    std::size_t i = 0;
    // 16 pixels in three registers: each byte takes the one two after it
    // (a pixel's first), stays (its middle) or takes the one two before (its last).
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const std::uint8_t* p = in + 3 * i;
        std::uint8_t* o = out + 3 * i;
        const __m128i x[3] = {load128(p), load128(p + 16), load128(p + 32)};
        for (int k = 0; k < 3; ++k) {
            const __m128i next = k < 2 ? x[k + 1] : zero, before = k > 0 ? x[k - 1] : zero;
            const __m128i later = _mm_or_si128(_mm_srli_si128(x[k], 2), _mm_slli_si128(next, 14));
            const __m128i earlier = _mm_or_si128(_mm_slli_si128(x[k], 2), _mm_srli_si128(before, 14));
            const __m128i swapped = _mm_or_si128(_mm_or_si128(_mm_and_si128(later, load128(kFirst.data() + 16 * k)),
                                                              _mm_and_si128(x[k], load128(kMiddle.data() + 16 * k))),
                                                 _mm_and_si128(earlier, load128(kLast.data() + 16 * k)));
            store128(o + 16 * k, swapped);
        }
    }
    plain().swapRedBlue(in + 3 * i, out + 3 * i, n - i);
}

std::uint64_t countTopBitWordsSse2(const std::uint8_t* bytes, std::size_t n)
{
    // Each word's top bit shifted to the bottom, the bytes summed a
    // 64-bit half at a time.
    __m128i sums = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_srli_epi16(load128(bytes + i), 15), _mm_setzero_si128()));
    const auto total = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                       static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    return total + plain().countTopBitWords(bytes + i, n - i);
}

constexpr RowConversions kSse2{"SSE2",           rgb15ToBgr24Sse2, rgb15ToXrgb32Sse2,
                               bgr24ToRgb15Sse2, swapRedBlueSse2,  countTopBitWordsSse2};

// ---- AVX2: the same, twice as wide, with byte shuffles ----

STRVIEW_AVX2 __m256i load256(const std::uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

STRVIEW_AVX2 void store256(std::uint8_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// 16 bytes from p in the low half, 16 from q in the high half.
STRVIEW_AVX2 __m256i load2x128(const std::uint8_t* p, const std::uint8_t* q)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load128(p)), load128(q), 1);
}

STRVIEW_AVX2 void widen16(__m256i w, __m256i& blueGreen, __m256i& red)
{
    const __m256i blue = _mm256_mulhi_epu16(_mm256_slli_epi16(w, 11), _mm256_set1_epi16(264));
    const __m256i green =
        _mm256_and_si256(_mm256_mullo_epi16(_mm256_and_si256(w, _mm256_set1_epi16(0x03E0)), _mm256_set1_epi16(66)),
                         _mm256_set1_epi16(static_cast<short>(0xFF00)));
    blueGreen = _mm256_or_si256(blue, green);
    red = _mm256_mulhi_epu16(_mm256_and_si256(w, _mm256_set1_epi16(0x7C00)), _mm256_set1_epi16(528));
}

STRVIEW_AVX2 void rgb15ToBgr24Avx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    // The first three bytes of each 4-byte pixel, in each 128-bit half.
    const __m256i threes = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    std::size_t i = 0;
    // 16 pixels make 48 bytes, stored as four of 16 (4 bytes past them,
    // stored again next time round), or three of 16 and one of 12 at the end.
    for (; i + 16 <= n; i += 16) {
        __m256i blueGreen, red;
        widen16(load256(in + 2 * i), blueGreen, red);
        // Pixels 0-3 and 8-11, and 4-7 and 12-15.
        const __m256i low = _mm256_shuffle_epi8(_mm256_unpacklo_epi16(blueGreen, red), threes);
        const __m256i high = _mm256_shuffle_epi8(_mm256_unpackhi_epi16(blueGreen, red), threes);
        std::uint8_t* o = out + 3 * i;
        store128(o, _mm256_castsi256_si128(low));
        store128(o + 12, _mm256_castsi256_si128(high));
        store128(o + 24, _mm256_extracti128_si256(low, 1));
        if (i + 18 <= n)
            store128(o + 36, _mm256_extracti128_si256(high, 1));
        else
            store12(o + 36, _mm256_extracti128_si256(high, 1));
    }
    rgb15ToBgr24Sse2(in + 2 * i, out + 3 * i, n - i);
}

STRVIEW_AVX2 void rgb15ToXrgb32Avx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i blueGreen, red;
        widen16(load256(in + 2 * i), blueGreen, red);
        red = _mm256_or_si256(red, _mm256_set1_epi16(static_cast<short>(0xFF00)));
        const __m256i low = _mm256_unpacklo_epi16(blueGreen, red);   // pixels 0-3, 8-11
        const __m256i high = _mm256_unpackhi_epi16(blueGreen, red);  // 4-7, 12-15
        store256(out + 4 * i, _mm256_permute2x128_si256(low, high, 0x20));
        store256(out + 4 * i + 32, _mm256_permute2x128_si256(low, high, 0x31));
    }
    rgb15ToXrgb32Sse2(in + 2 * i, out + 4 * i, n - i);
}

// Eight 3-byte pixels spread to 32-bit lanes: four from the first 12 bytes
// of each 128-bit half.
STRVIEW_AVX2 __m256i spreadThrees8(__m256i x)
{
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_shuffle_epi8(x, spread);
}

STRVIEW_AVX2 __m256i narrow(__m256i c)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(c, _mm256_set1_epi16(31)), _mm256_set1_epi16(131)), 8);
}

STRVIEW_AVX2 __m256i narrowSpread8(__m256i u)
{
    const __m256i blueRed = narrow(_mm256_and_si256(u, _mm256_set1_epi16(0xFF)));
    const __m256i green = narrow(_mm256_srli_epi16(u, 8));
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(blueRed, _mm256_set1_epi32(0xFFFF)), _mm256_slli_epi32(green, 5)),
        _mm256_srli_epi32(blueRed, 6));
}

STRVIEW_AVX2 void bgr24ToRgb15Avx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    std::size_t i = 0;
    // 16 pixels are 48 bytes, read as four of 16 (4 bytes past them), or
    // three of 16 and one of 12 at the end.
    for (; i + 16 <= n; i += 16) {
        const std::uint8_t* p = in + 3 * i;
        const __m256i first = narrowSpread8(spreadThrees8(load2x128(p, p + 12)));  // pixels 0-3, 4-7
        const __m256i second = narrowSpread8(
            spreadThrees8(_mm256_inserti128_si256(_mm256_castsi128_si256(load128(p + 24)),
                                                  i + 18 <= n ? load128(p + 36) : load12(p + 36), 1)));  // 8-11, 12-15
        // Packed per half as 0-3, 8-11, 4-7, 12-15; put in order.
        store256(out + 2 * i, _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xD8));
    }
    bgr24ToRgb15Sse2(in + 3 * i, out + 2 * i, n - i);
}

// Byte shuffles that exchange red and blue in 16 pixels (48 bytes, three
// 16-byte pieces): piece k of the result takes from pieces k - 1, k and k + 1
// the bytes whose place mask[k][r] gives (0x80: none).
constexpr std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3> swapMasks()
{
    std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3> mask{};
    for (unsigned k = 0; k < 3; ++k)
        for (unsigned r = 0; r < 3; ++r)
            for (unsigned i = 0; i < 16; ++i) {
                const unsigned j = 16 * k + i;
                const unsigned from = j % 3 == 0 ? j + 2 : j % 3 == 2 ? j - 2 : j;
                mask[k][r][i] = from / 16 == r ? static_cast<std::uint8_t>(from % 16) : 0x80;
            }
    return mask;
}
alignas(16) constexpr auto kSwapMasks = swapMasks();

STRVIEW_AVX2 __m256i swapMask(unsigned k, unsigned r)
{
    return _mm256_broadcastsi128_si256(load128(kSwapMasks[k][r].data()));
}

STRVIEW_AVX2 void swapRedBlueAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    // 32 pixels: 16 in each 128-bit half, every byte read before any is
    // written. (Reading 16 bytes that overlap bytes just written, as pieces
    // 12 bytes apart would, waits for the write to reach the cache.)
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const std::uint8_t* p = in + 3 * i;
        std::uint8_t* o = out + 3 * i;
        const __m256i x0 = load2x128(p, p + 48), x1 = load2x128(p + 16, p + 64), x2 = load2x128(p + 32, p + 80);
        const __m256i out0 =
            _mm256_or_si256(_mm256_shuffle_epi8(x0, swapMask(0, 0)), _mm256_shuffle_epi8(x1, swapMask(0, 1)));
        const __m256i out1 = _mm256_or_si256(
            _mm256_or_si256(_mm256_shuffle_epi8(x0, swapMask(1, 0)), _mm256_shuffle_epi8(x1, swapMask(1, 1))),
            _mm256_shuffle_epi8(x2, swapMask(1, 2)));
        const __m256i out2 =
            _mm256_or_si256(_mm256_shuffle_epi8(x1, swapMask(2, 1)), _mm256_shuffle_epi8(x2, swapMask(2, 2)));
        store128(o, _mm256_castsi256_si128(out0));
        store128(o + 16, _mm256_castsi256_si128(out1));
        store128(o + 32, _mm256_castsi256_si128(out2));
        store128(o + 48, _mm256_extracti128_si256(out0, 1));
        store128(o + 64, _mm256_extracti128_si256(out1, 1));
        store128(o + 80, _mm256_extracti128_si256(out2, 1));
    }
    swapRedBlueSse2(in + 3 * i, out + 3 * i, n - i);
}

STRVIEW_AVX2 std::uint64_t countTopBitWordsAvx2(const std::uint8_t* bytes, std::size_t n)
{
    __m256i sums = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32)
        sums =
            _mm256_add_epi64(sums, _mm256_sad_epu8(_mm256_srli_epi16(load256(bytes + i), 15), _mm256_setzero_si256()));
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] + countTopBitWordsSse2(bytes + i, n - i);
}

constexpr RowConversions kAvx2{"AVX2",           rgb15ToBgr24Avx2, rgb15ToXrgb32Avx2,
                               bgr24ToRgb15Avx2, swapRedBlueAvx2,  countTopBitWordsAvx2};

}  // namespace

const RowConversions* sse2() noexcept
{
    return &kSse2;
}

const RowConversions* avx2() noexcept
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has ? &kAvx2 : nullptr;
}

}  // namespace strview::vector_rows

#else

namespace strview::vector_rows {

const RowConversions* sse2() noexcept
{
    return nullptr;
}

const RowConversions* avx2() noexcept
{
    return nullptr;
}

}  // namespace strview::vector_rows

#endif
