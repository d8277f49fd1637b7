// SPDX-License-Identifier: MIT
#pragma once
// PNG files, read and written through libspng a band of rows at a time. A
// picture opens in the 24-bit form (blue, green, red), whatever the file's
// colour type and depth: alpha is dropped, 16-bit channels are rounded to
// 8 bits. Pictures are saved as 8-bit RGB, not interlaced, compressed by our
// own writer (png_blocks.h) so that every core can share the work.

#include "core/byte_source.h"
#include "core/replacing_file.h"
#include "formats/picture_reader.h"
#include "formats/picture_writer.h"
#include "formats/sniffed.h"

#include <filesystem>
#include <memory>

namespace strview {

// The eight bytes of the PNG signature at the start: yes; otherwise no.
Sniffed sniffPng(ByteSource& source);

// The signature and header are read and checked here, before any pixel
// memory: "PNG image is not valid", "Out of system resources" for a picture
// beyond the limits, or the byte source's own failure. Rows come top-down,
// each band starting where the last one ended (sequentialOnly()); an
// interlaced file is decoded whole at the first band, within the limits.
std::unique_ptr<PictureReader> openPngReader(std::unique_ptr<ByteSource> source);
std::unique_ptr<PictureReader> openPngReader(const std::filesystem::path& path);

// Takes 24-bit rows, top-down and in order, and compresses them on up to
// `workers` threads (one: on the caller's thread alone); the file's bytes are
// the same whatever the number. The file takes its place at commit(); a
// failed write raises the file's own failure ("Disk full"...). An empty
// picture is refused ("There is no picture to save") before any file is
// touched.
std::unique_ptr<PictureWriter> createPngWriter(const Destination& destination, int width, int height,
                                               unsigned workers = 1);

}  // namespace strview
