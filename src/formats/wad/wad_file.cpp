/*
 * Moves whole pictures between memory and a WAD file's pixel block through the WAD reader and
 * writer, and works out a pixel's place in the file.
 */
#include "formats/wad/wad_file.h"

#include "formats/transfer.h"

#include <utility>

namespace strview {

Picture readWadFile(const std::filesystem::path& path)
{
    return readWadPicture(path).picture;
}

WadPicture readWadPicture(const std::filesystem::path& path)
{
    const auto reader = openWadReader(path);
    Picture picture = readWholePicture(*reader);
    return WadPicture{std::move(picture), reader->block().offset};
}

std::uint64_t wadPixelOffset(std::uint64_t blockOffset, int x, int y) noexcept
{
    // With the block at 12, pixel (2, 1) starts at 12 + 768 + 6 = 786.
    return blockOffset + static_cast<std::uint64_t>(y) * kWadRowBytes + static_cast<std::uint64_t>(x) * kWadPixelBytes;
}

void writeIntoWadFile(const std::filesystem::path& path, const Picture& picture)
{
    const auto writer = createWadWriter(path, picture.width(), picture.height());
    writeWholePicture(picture, *writer);
}

}  // namespace strview
