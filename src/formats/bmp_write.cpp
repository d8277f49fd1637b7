// Saving BMP files: always 24 bits per pixel with the 40-byte header, the
// layout every program reads.
#include "formats/bmp_file.h"

#include "core/draw.h"
#include "core/errors.h"
#include "core/replacing_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace strview {

namespace {

constexpr std::uint32_t kHeadersBytes = 14 + 40;
// Rows are converted a band at a time, so saving needs no second copy of the
// picture; about a megabyte keeps the band in the cache and the writes large.
constexpr std::size_t kBandBytes = 1 << 20;

void put16(std::uint8_t*& out, std::uint32_t v)
{
    *out++ = static_cast<std::uint8_t>(v);
    *out++ = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t*& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::array<std::uint8_t, kHeadersBytes> headers(std::uint32_t width, std::uint32_t height, std::uint32_t pixelBytes)
{
    std::array<std::uint8_t, kHeadersBytes> bytes{};
    std::uint8_t* out = bytes.data();
    *out++ = 'B';
    *out++ = 'M';
    put32(out, kHeadersBytes + pixelBytes);  // file size
    put16(out, 0);                           // reserved
    put16(out, 0);
    put32(out, kHeadersBytes);  // offset of the pixel data
    put32(out, 40);             // header size
    put32(out, width);
    put32(out, height);  // positive: rows from the bottom up
    put16(out, 1);       // planes
    put16(out, 24);      // bits per pixel
    put32(out, 0);       // no compression
    put32(out, pixelBytes);
    put32(out, 0);  // resolution
    put32(out, 0);
    put32(out, 0);  // colours used
    put32(out, 0);  // important colours
    return bytes;
}

}  // namespace

void writeBmpFile(const std::filesystem::path& path, const TBitmap& picture)
{
    // A file of headers alone, or none at all, is a file no program opens.
    if (picture.isEmpty())
        throw Error("There is no picture to save");
    const int width = picture.width();
    const int height = picture.height();
    // The file holds a 24-bit copy of the picture: one this program could
    // make in memory. That also keeps every size below 4 GB, as the 32-bit
    // fields of the header need.
    if (paddedRowBytes(24, width) * static_cast<std::uint64_t>(height) > kMaxPixelBytes)
        throw Error(kOutOfResources);
    const std::size_t fileRowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    const auto pixelBytes = static_cast<std::uint32_t>(fileRowBytes * static_cast<std::size_t>(height));

    std::optional<ReplacingFile> out;
    try {
        out.emplace(path);
    } catch (const EInOutError&) {
        throw Error("Cannot create file " + path.string());
    }
    try {
        const auto head = headers(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), pixelBytes);
        out->file().write(head.data(), head.size());

        const int bandRows = static_cast<int>(std::clamp<std::size_t>(kBandBytes / fileRowBytes, 1, static_cast<std::size_t>(height)));
        const PixelForm form = PixelForm::bgr24();
        // Zeroed once: the conversion never writes the padding at each row's end.
        std::vector<std::uint8_t> band(fileRowBytes * static_cast<std::size_t>(bandRows), 0);
        // The file's rows go from the bottom up: each band holds the next
        // rows up, the lowest first.
        for (int bottom = height; bottom > 0; bottom -= bandRows) {
            const int rows = std::min(bandRows, bottom);
            for (int k = 0; k < rows; ++k) {
                std::uint8_t* row = band.data() + fileRowBytes * static_cast<std::size_t>(k);
                drawRegion(PixelTarget{&form, width, 1, fileRowBytes, row}, picture, 0, bottom - 1 - k);
            }
            out->file().write(band.data(), fileRowBytes * static_cast<std::size_t>(rows));
        }
        out->commit();
    } catch (const EInOutError&) {
        throw Error("Stream write error");
    }
}

}  // namespace strview
