#pragma once
// WAD files: after a short table they hold one block of pixels, 256 a row,
// three bytes each in the order red, green, blue. The program reads that block
// as a picture and writes a picture back over it in place; nothing else in the
// file is read or changed.

#include "core/bitmap.h"

#include <cstdint>
#include <filesystem>

namespace strview {

// Opens a WAD file's pixel block as a 256-wide picture of the 24-bit form, one
// row for every whole 768 bytes of the block. The file is opened for reading
// only, so files on read-only media open too. A header or rows that run past
// the end of the file give "Read beyond end of file".
TBitmap readWadFile(const std::filesystem::path& path);

// The same picture together with the place of the pixel block in the file,
// for showing where a pixel came from.
struct WadPicture {
    TBitmap picture;
    std::uint64_t blockOffset = 0;  // the block's first byte
};
WadPicture readWadPicture(const std::filesystem::path& path);

// Where pixel (x, y) of a picture read from a WAD file lies in the file.
std::uint64_t wadPixelOffset(std::uint64_t blockOffset, int x, int y) noexcept;

// Writes the picture over the pixel block of an existing WAD file, which is
// neither created nor emptied. The picture must be 256 pixels wide and as
// many rows high as the block holds; a picture of another form is converted,
// one of another size refused with a message naming both sizes. Only the
// block's whole rows change; a file that ends inside them grows to hold them.
void writeIntoWadFile(const std::filesystem::path& path, const TBitmap& picture);

}  // namespace strview
