// Reading BMP files: the headers are read and checked as a whole first
// (bmp_header), then the picture is made and its pixels decoded.
#include "formats/bmp_file.h"

#include "core/errors.h"
#include "core/file.h"
#include "formats/bmp_header.h"
#include "formats/bmp_rle.h"
#include "core/byte_source.h"

#include <cstring>

namespace strview {

namespace {

// A plain row on disk is, byte for byte, a row of the picture's pixel bytes;
// only the padding (4 bytes on disk, 2 in memory) and the order of the rows
// differ, so the rows are copied straight into place.
TBitmap decodePlain(ByteSource& source, const bmp::Layout& layout)
{
    TBitmap picture = TBitmap::forOverwrite(layout.form, layout.width, layout.height);
    if (picture.isEmpty())
        return picture;
    const std::size_t rowBytes = picture.rowBytes();
    // The bytes that hold the row's pixels; no more than the row in memory holds.
    const auto used = static_cast<std::size_t>(
        bmp::checkedSize(static_cast<std::uint64_t>(layout.width), static_cast<std::uint64_t>(layout.form.bitsPerPixel), 7) / 8);
    std::uint8_t* bits = picture.mutableBits();
    const int height = picture.height();
    for (int i = 0; i < height; ++i) {
        std::uint8_t* row = bits + rowBytes * static_cast<std::size_t>(layout.topDown ? i : height - 1 - i);
        const std::uint64_t at = bmp::checkedSize(static_cast<std::uint64_t>(i), layout.fileRowBytes, layout.pixelOffset);
        const std::size_t got = source.copy(at, row, used);
        // Pixel data that stop short read as zero, as does the row's padding.
        std::memset(row + got, 0, rowBytes - got);
    }
    return picture;
}

TBitmap decode(ByteSource& source)
{
    if (source.size() == 0)
        return TBitmap();
    const bmp::Layout layout = bmp::readLayout(source);
    return layout.coding == bmp::Coding::plain ? decodePlain(source, layout) : bmp::decodeRunLength(source, layout);
}

}  // namespace

TBitmap readBmpFile(const std::filesystem::path& path)
{
    File file = [&] {
        try {
            return File::openExisting(path, File::Access::ReadOnly);
        } catch (const EInOutError&) {
            throw Error("Cannot open file " + path.string());
        }
    }();
    FileSource source(std::move(file));
    return decode(source);
}

TBitmap decodeBmp(std::span<const std::uint8_t> bytes)
{
    MemorySource source(bytes);
    return decode(source);
}

}  // namespace strview
