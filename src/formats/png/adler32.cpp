// SPDX-License-Identifier: MIT
#include "formats/png/adler32.h"

#include <algorithm>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define STRVIEW_ADLER_X86 1
#define STRVIEW_AVX2 __attribute__((target("avx2")))
#endif

namespace strview::png {

namespace {

std::uint32_t adler32Plain(std::uint32_t adler, const std::uint8_t* p, std::size_t n) noexcept;

constexpr std::uint32_t kBase = 65521;  // the largest prime below 2^16
// The most bytes whose sums can't overflow 32 bits before they are reduced.
constexpr std::size_t kMostBeforeReducing = 5552;

#ifdef STRVIEW_ADLER_X86

// Over L bytes b[i]: s1 grows by the bytes' sum, and s2 by L * s1 and by
// each byte times the number of bytes from it to the end (L - i). Taken in
// chunks of W bytes, that weight is W times the chunks after the byte's own,
// and W - j within its chunk: the sums of the chunks before each chunk are
// gathered (`before`), and the weighted sums within chunks (`weighted`).
std::uint32_t finish(std::uint32_t s1, std::uint32_t s2, std::size_t bytes, std::uint64_t sum, std::uint64_t before,
                     std::uint64_t weighted, std::uint64_t width)
{
    const std::uint64_t s2Wide = s2 + static_cast<std::uint64_t>(s1) * bytes + width * before + weighted;
    s1 = static_cast<std::uint32_t>((s1 + sum) % kBase);
    s2 = static_cast<std::uint32_t>(s2Wide % kBase);
    return s2 << 16 | s1;
}

std::uint64_t sumOfLanes(__m128i v)
{
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return static_cast<std::uint64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
}

std::uint32_t adler32Sse2(std::uint32_t adler, const std::uint8_t* p, std::size_t n) noexcept
{
    std::uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i low = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 16) {
        const std::size_t chunks = std::min(n, kMostBeforeReducing) / 16;
        __m128i sum = zero, before = zero, weighted = zero;
        for (std::size_t k = 0; k < chunks; ++k, p += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            before = _mm_add_epi32(before, sum);
            sum = _mm_add_epi32(sum, _mm_sad_epu8(b, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(b, zero), high));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), low));
        }
        n -= chunks * 16;
        const std::uint32_t out =
            finish(s1, s2, chunks * 16, sumOfLanes(sum), sumOfLanes(before), sumOfLanes(weighted), 16);
        s1 = out & 0xFFFF, s2 = out >> 16;
    }
    return adler32Plain(s2 << 16 | s1, p, n);
}

STRVIEW_AVX2 std::uint64_t sumOfLanes(__m256i v)
{
    return sumOfLanes(_mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

STRVIEW_AVX2 std::uint32_t adler32Avx2(std::uint32_t adler, const std::uint8_t* p, std::size_t n) noexcept
{
    std::uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                             13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 32) {
        const std::size_t chunks = std::min(n, kMostBeforeReducing) / 32;
        __m256i sum = zero, before = zero, weighted = zero;
        for (std::size_t k = 0; k < chunks; ++k, p += 32) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            before = _mm256_add_epi32(before, sum);
            sum = _mm256_add_epi32(sum, _mm256_sad_epu8(b, zero));
            // Pairs of bytes times their weights, each at most 255 * 63: a
            // 16-bit lane holds them.
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(b, weights), ones));
        }
        n -= chunks * 32;
        const std::uint32_t out =
            finish(s1, s2, chunks * 32, sumOfLanes(sum), sumOfLanes(before), sumOfLanes(weighted), 32);
        s1 = out & 0xFFFF, s2 = out >> 16;
    }
    return adler32Sse2(s2 << 16 | s1, p, n);
}

#endif

std::uint32_t adler32Plain(std::uint32_t adler, const std::uint8_t* p, std::size_t n) noexcept
{
    std::uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
    while (n > 0) {
        const std::size_t run = std::min(n, kMostBeforeReducing);
        for (std::size_t i = 0; i < run; ++i) {
            s1 += p[i];
            s2 += s1;
        }
        p += run, n -= run;
        s1 %= kBase, s2 %= kBase;
    }
    return s2 << 16 | s1;
}

bool hasAvx2() noexcept
{
#ifdef STRVIEW_ADLER_X86
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace

std::vector<Adler32Path> adler32Paths()
{
    std::vector<Adler32Path> paths{{"plain", adler32Plain}};
#ifdef STRVIEW_ADLER_X86
    paths.push_back({"SSE2", adler32Sse2});
    if (hasAvx2())
        paths.push_back({"AVX2", adler32Avx2});
#endif
    return paths;
}

std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* bytes, std::size_t n) noexcept
{
#ifdef STRVIEW_ADLER_X86
    return hasAvx2() ? adler32Avx2(adler, bytes, n) : adler32Sse2(adler, bytes, n);
#else
    return adler32Plain(adler, bytes, n);
#endif
}

}  // namespace strview::png
