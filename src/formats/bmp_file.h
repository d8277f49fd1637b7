#pragma once
// Windows bitmap (BMP) files: how pictures leave the program for editing
// elsewhere and come back.

#include "core/bitmap.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace strview {

// Opens a BMP file of any common variant. The picture keeps the file's size
// and pixel form; run-length compressed files open in the 24-bit form. An
// empty (0-byte) file gives the empty picture. Pixel data that stop short
// read as zero bytes. Failures: "Cannot open file %s", "Bitmap image is not
// valid", "Stream read error", "Out of system resources".
TBitmap readBmpFile(const std::filesystem::path& path);

// The same for a BMP file's bytes already in memory.
TBitmap decodeBmp(std::span<const std::uint8_t> bytes);

// Saves a picture as a 24-bit BMP file, whatever its form. The old file, if
// any, is replaced only once every byte is written. An empty picture is
// refused and no file is touched. Failures: "There is no picture to save",
// "Cannot create file %s", "Stream write error", "Out of system resources".
void writeBmpFile(const std::filesystem::path& path, const TBitmap& picture);

}  // namespace strview
