#pragma once
// STR picture files: one picture as raw pixels of the 15-bit form, 640 pixels
// (1280 bytes) a row, rows from the top down, no header. The height is the
// file size divided by 1280; trailing bytes that make no whole row are ignored.

#include "core/bitmap.h"

#include <cstdint>
#include <filesystem>

namespace strview {

inline constexpr int kStrWidth = 640;
inline constexpr std::size_t kStrRowBytes = kStrWidth * 2;

// Reads an STR file as a 640-wide picture of the 15-bit form. The file is
// opened for reading only, so files on read-only media open too.
TBitmap readStrFile(const std::filesystem::path& path);

// Where pixel (x, y) of a picture read from an STR file lies in the file:
// the file is the picture's pixel bytes and nothing else.
constexpr std::uint64_t strPixelOffset(int x, int y) noexcept
{
    return static_cast<std::uint64_t>(y) * kStrRowBytes + static_cast<std::uint64_t>(x) * 2;
}

// Writes a picture as an STR file: its first 640 columns, converted to the
// 15-bit form, white where it is narrower. The old file, if any, is replaced
// only once every byte is written.
void writeStrFile(const std::filesystem::path& path, const TBitmap& picture);

}  // namespace strview
