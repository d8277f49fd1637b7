#include "cli/str_top_bit.h"

#include <algorithm>
#include <vector>

namespace strview::cli {

namespace {

// 256 KiB: large enough that the reads cost little, small enough for the cache.
constexpr std::size_t kBandBytes = 256 * 1024;

}  // namespace

std::uint64_t countTopBitWords(PictureReader& reader)
{
    const PictureInfo& info = reader.info();
    const std::size_t rowBytes = paddedRowBytes(info.form.bitsPerPixel, info.width);
    if (rowBytes == 0 || info.height == 0)
        return 0;
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, info.height));
    std::vector<std::uint8_t> band(rowBytes * static_cast<std::size_t>(bandRows));
    std::uint64_t count = 0;
    for (int top = 0; top < info.height; top += bandRows) {
        const int rows = std::min(bandRows, info.height - top);
        reader.readRows(top, rows, band.data(), rowBytes);
        // Little-endian words: the top bit is the top bit of each odd byte.
        const std::size_t n = rowBytes * static_cast<std::size_t>(rows);
        for (std::size_t i = 1; i < n; i += 2)
            count += band[i] >> 7;
    }
    return count;
}

}  // namespace strview::cli
