#include "formats/str/str_top_bit.h"

#include "formats/bands.h"

#include <bit>
#include <cstring>
#include <vector>

namespace strview {

namespace {

// The top bits of the odd bytes of eight bytes taken as one word: the top
// bits of four little-endian 16-bit words.
constexpr std::uint64_t kTopBits =
    std::endian::native == std::endian::little ? 0x8000800080008000u : 0x0080008000800080u;

}  // namespace

std::uint64_t countTopBitWords(const std::uint8_t* bytes, std::size_t n)
{
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        count += static_cast<std::uint64_t>(std::popcount(word & kTopBits));
    }
    for (i += 1; i < n; i += 2)
        count += bytes[i] >> 7;
    return count;
}

std::uint64_t countTopBitWords(PictureReader& reader)
{
    const PictureInfo& info = reader.info();
    const std::size_t rowBytes = paddedRowBytes(info.form.bitsPerPixel, info.width);
    if (rowBytes == 0 || info.height == 0)
        return 0;
    const int bandRows = bandRowsFor(rowBytes, info.height);
    std::vector<std::uint8_t> band(rowBytes * static_cast<std::size_t>(bandRows));
    std::uint64_t count = 0;
    forEachBand(info.height, bandRows, RowOrder::topDown, [&](int top, int rows) {
        reader.readRows(top, rows, band.data(), rowBytes);
        count += countTopBitWords(band.data(), rowBytes * static_cast<std::size_t>(rows));
    });
    return count;
}

}  // namespace strview
