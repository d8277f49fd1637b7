#include "formats/wad_file.h"

#include "core/draw.h"
#include "core/errors.h"
#include "core/file.h"
#include "formats/wad_layout.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace strview {

namespace {

// Rows converted at a time: a band stays in the cache between being read
// (or drawn) and having its red and blue exchanged.
constexpr int kBandRows = 256;

std::uint32_t load32(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

[[noreturn]] void readBeyondEnd()
{
    throw EInOutError(io_code::readBeyondEnd);
}

// Reads the entry count and the block size, leaving the file at the block.
// The size field's place is checked against the file's length before the
// seek, so an entry count of any size is met with "Read beyond end of file"
// and never with a read from some other place.
WadBlock walkHeader(File& file, std::uint64_t fileSize)
{
    std::uint8_t head[8];
    file.read(head, sizeof head);
    const std::uint64_t sizeField = 8 + 8 * std::uint64_t{load32(head + 4)};
    if (sizeField + 4 > fileSize)
        readBeyondEnd();
    file.seek(sizeField);
    std::uint8_t size[4];
    file.read(size, sizeof size);
    return WadBlock{sizeField + 4, load32(size)};
}

// A picture goes into the block only at the block's own size: anything else
// would leave old rows behind, or need rows that aren't there.
void requireFit(const TBitmap& picture, const WadBlock& block)
{
    if (picture.width() == kWadWidth && picture.height() == block.rows())
        return;
    throw Error("The picture is " + std::to_string(picture.width()) + " x " + std::to_string(picture.height()) +
                " pixels, but the WAD file's block holds " + std::to_string(kWadWidth) + " x " +
                std::to_string(block.rows()));
}

}  // namespace

void swapRedAndBlue(std::uint8_t* pixels, std::size_t pixelCount) noexcept
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight pixels at a time as three 64-bit words: of every three bytes
        // the first takes the byte two places on, the third the byte two places
        // back, the middle one stays. Shifts and masks do that for 24 bytes at
        // once, one and a half to two times as fast as a byte loop that the
        // compiler vectorises.
        constexpr std::uint64_t first0 = 0x00FF0000FF0000FF, first1 = 0xFF0000FF0000FF00, first2 = 0x0000FF0000FF0000;
        constexpr std::uint64_t third0 = first0 << 16, third1 = (first1 << 16) | (first0 >> 48),
                                third2 = (first2 << 16) | (first1 >> 48);
        constexpr std::uint64_t middle0 = ~(first0 | third0), middle1 = ~(first1 | third1),
                                middle2 = ~(first2 | third2);
        for (; i + 8 <= pixelCount; i += 8) {
            std::uint8_t* p = pixels + 3 * i;
            std::uint64_t w0, w1, w2;
            std::memcpy(&w0, p, 8);
            std::memcpy(&w1, p + 8, 8);
            std::memcpy(&w2, p + 16, 8);
            const std::uint64_t on0 = (w0 >> 16) | (w1 << 48), on1 = (w1 >> 16) | (w2 << 48), on2 = w2 >> 16;
            const std::uint64_t back0 = w0 << 16, back1 = (w1 << 16) | (w0 >> 48), back2 = (w2 << 16) | (w1 >> 48);
            w0 = (w0 & middle0) | (on0 & first0) | (back0 & third0);
            w1 = (w1 & middle1) | (on1 & first1) | (back1 & third1);
            w2 = (w2 & middle2) | (on2 & first2) | (back2 & third2);
            std::memcpy(p, &w0, 8);
            std::memcpy(p + 8, &w1, 8);
            std::memcpy(p + 16, &w2, 8);
        }
    }
    for (; i < pixelCount; ++i)
        std::swap(pixels[3 * i], pixels[3 * i + 2]);
}

WadBlock findWadBlock(File& file)
{
    const std::uint64_t fileSize = file.size();
    const WadBlock block = walkHeader(file, fileSize);
    // The rows must all be there before any memory is taken for them, so a
    // size field that promises more than the file holds costs nothing.
    if (block.offset + block.wholeRowBytes() > fileSize)
        readBeyondEnd();
    return block;
}

TBitmap readWadFile(const std::filesystem::path& path)
{
    return readWadPicture(path).picture;
}

std::uint64_t wadPixelOffset(std::uint64_t blockOffset, int x, int y) noexcept
{
    return blockOffset + static_cast<std::uint64_t>(y) * kWadRowBytes + static_cast<std::uint64_t>(x) * kWadPixelBytes;
}

WadPicture readWadPicture(const std::filesystem::path& path)
{
    File file = File::openExisting(path, File::Access::ReadOnly);
    const WadBlock block = findWadBlock(file);
    TBitmap picture = TBitmap::forOverwrite(PixelForm::bgr24(), kWadWidth, block.rows());

    // A row of 256 pixels of three bytes needs no padding, so the rows lie
    // end to end in the picture as in the file and go straight into it.
    constexpr std::size_t kBandBytes = kBandRows * kWadRowBytes;
    const std::size_t total = picture.byteCount();
    std::uint8_t* pixels = picture.mutableBits();
    for (std::size_t done = 0; done < total; done += kBandBytes) {
        const std::size_t n = std::min(kBandBytes, total - done);
        file.read(pixels + done, n);
        swapRedAndBlue(pixels + done, n / kWadPixelBytes);
    }
    file.close();
    return WadPicture{std::move(picture), block.offset};
}

void writeIntoWadFile(const std::filesystem::path& path, const TBitmap& picture)
{
    File file = File::openExisting(path, File::Access::ReadWrite);
    const WadBlock block = walkHeader(file, file.size());
    requireFit(picture, block);

    // The whole block is built first and goes out in one write, so a failure
    // while converting leaves the file as it was. A file that ends inside the
    // block grows to hold it.
    const int rows = picture.height();
    const std::size_t total = block.wholeRowBytes();
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(total);
    const PixelForm form = PixelForm::bgr24();
    for (int y = 0; y < rows; y += kBandRows) {
        const int n = std::min(kBandRows, rows - y);
        std::uint8_t* band = buffer.get() + kWadRowBytes * static_cast<std::size_t>(y);
        // Pictures of any form (a 32-bit or 8-bit bitmap from a paint
        // program) arrive here; 24-bit rows are simply copied.
        drawRegion(PixelTarget{&form, kWadWidth, n, kWadRowBytes, band}, picture, 0, y);
        swapRedAndBlue(band, static_cast<std::size_t>(n) * kWadWidth);
    }
    file.writeAt(block.offset, buffer.get(), total);
    file.flush();
    file.close();
}

}  // namespace strview
