#pragma once
// Windows bitmap (BMP) files: how pictures leave the program for editing
// elsewhere and come back.

#include "core/bitmap.h"

#include <filesystem>

namespace strview {

// Opens a BMP file of any common variant. The picture keeps the file's size
// and pixel form. Failures: "Cannot open file %s", "Bitmap image is not
// valid", "Stream read error", "Out of system resources".
TBitmap readBmpFile(const std::filesystem::path& path);

// Saves a picture as a 24-bit BMP file, whatever its form. The old file, if
// any, is replaced only once every byte is written. An empty picture is
// refused and no file is touched.
void writeBmpFile(const std::filesystem::path& path, const TBitmap& picture);

}  // namespace strview
