#include "cli/str_top_bit.h"

#include <algorithm>
#include <vector>

namespace strview::cli {

namespace {

// 256 KiB: large enough that the reads cost little, small enough for the cache.
constexpr std::size_t kBandBytes = 256 * 1024;

}  // namespace

std::uint64_t countTopBitWords(File& file, std::uint64_t words)
{
    std::vector<std::uint8_t> band(kBandBytes);
    std::uint64_t count = 0;
    file.seek(0);
    for (std::uint64_t left = words * 2; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBandBytes));
        file.read(band.data(), n);
        // Little-endian words: the top bit is the top bit of each odd byte.
        for (std::size_t i = 1; i < n; i += 2)
            count += band[i] >> 7;
        left -= n;
    }
    return count;
}

}  // namespace strview::cli
