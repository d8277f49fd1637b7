#include "formats/str/str_top_bit.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace strview {

namespace {

// Eight bytes taken as one 64-bit word hold four little-endian 16-bit words.
// Shifted right (by 15, or by 7 where the machine takes the bytes the other
// way round), each one's top bit lands at the bottom of a 16-bit lane.
constexpr std::uint64_t kLaneBits = 0x0001000100010001u;
constexpr unsigned kLaneShift = std::endian::native == std::endian::little ? 15 : 7;

// The four lanes of a sum, added up.
std::uint64_t laneTotal(std::uint64_t lanes)
{
    return (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
}

// A lane holds at most 65,535: the sum is taken in runs of that many words.
constexpr std::size_t kRunWords = 0xFFFF;

}  // namespace

std::uint64_t countTopBitWords(const std::uint8_t* bytes, std::size_t n)
{
    // Four words at a time, with no popcount: a plain shift, mask and add
    // that the compiler turns into vector instructions on any x86-64.
    std::uint64_t count = 0;
    const std::size_t words = n / 8;
    for (std::size_t first = 0; first < words; first += kRunWords) {
        const std::size_t last = std::min(words, first + kRunWords);
        std::uint64_t lanes = 0;
        for (std::size_t i = first; i < last; ++i) {
            std::uint64_t word;
            std::memcpy(&word, bytes + 8 * i, 8);
            lanes += (word >> kLaneShift) & kLaneBits;
        }
        count += laneTotal(lanes);
    }
    // The last few words; a lone last byte is half a word and no top bit.
    for (std::size_t i = 8 * words + 1; i < n; i += 2)
        count += bytes[i] >> 7;
    return count;
}

}  // namespace strview
