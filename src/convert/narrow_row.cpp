#include "convert/narrow_row.h"

#include <bit>
#include <cstring>

namespace strview {

// GCC builds the loop twice, plain and for AVX2, and picks one when the
// program starts; vectorised it takes about a fifth of the time.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void narrowRowToRgb15(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, std::size_t n) noexcept
{
    static_assert(std::endian::native == std::endian::little, "the words are stored as they sit in memory");
    for (std::size_t i = 0; i < n; ++i) {
        const auto word = static_cast<std::uint16_t>(narrowChannel(in[3 * i]) | (narrowChannel(in[3 * i + 1]) << 5) |
                                                     (narrowChannel(in[3 * i + 2]) << 10));
        std::memcpy(out + 2 * i, &word, 2);
    }
}

}  // namespace strview
