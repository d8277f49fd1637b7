#pragma once
// WAD files: after a short table they hold one block of pixels, 256 a row,
// three bytes each in the order red, green, blue. The program reads that block
// as a picture and writes a picture back over it in place; nothing else in the
// file is read or changed.

#include "core/bitmap.h"

#include <filesystem>

namespace strview {

// Opens a WAD file's pixel block as a 256-wide picture of the 24-bit form.
TBitmap readWadFile(const std::filesystem::path& path);

// Writes the picture over the pixel block of an existing WAD file.
void writeIntoWadFile(const std::filesystem::path& path, const TBitmap& picture);

}  // namespace strview
