// SPDX-License-Identifier: MIT
#pragma once
// STR picture files: one picture as raw pixels of the 15-bit form, 640 pixels
// (1280 bytes) a row, rows from the top down, no header. The height is the
// file size divided by 1280; trailing bytes that make no whole row are ignored.

#include "core/byte_source.h"
#include "core/picture.h"
#include "core/replacing_file.h"
#include "formats/picture_reader.h"
#include "formats/picture_writer.h"
#include "formats/stream_start.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace strview {

inline constexpr int kStrWidth = 640;
inline constexpr std::size_t kStrRowBytes = kStrWidth * 2;

// The rows of an STR file, read at any place. A file of more rows than a
// picture may have is refused ("Out of system resources") by its size alone;
// any other is read a band at a time, whatever the window could hold.
std::unique_ptr<PictureReader> openStrReader(std::unique_ptr<ByteSource> source);
// The same for a file, opened for reading only, so files on read-only media
// open too.
std::unique_ptr<PictureReader> openStrReader(const std::filesystem::path& path);

// An STR stream's rows: from its first byte, as many as its length holds.
std::unique_ptr<StreamStart> startStrStream();

// The most rows an STR file is written with: the most the window opens
// (1 GiB of pixels), so that every STR file the programs write opens again.
inline constexpr int kStrMaxWrittenRows = static_cast<int>(kMaxPixelBytes / kStrRowBytes);

// An STR file for a picture of width x height being written: 640 pixels of
// the 15-bit form a row (a narrower picture is filled with white, a wider
// one cut). The old file, if any, is replaced only at commit(). Refused
// before any file is touched: an empty picture ("There is no picture to
// save") unless `emptyAsEmptyFile` (then the file is written with no rows),
// one of more than kStrMaxWrittenRows rows (a message naming it).
std::unique_ptr<PictureWriter> createStrWriter(const Destination& destination, int width, int height,
                                               bool emptyAsEmptyFile = false);

}  // namespace strview
