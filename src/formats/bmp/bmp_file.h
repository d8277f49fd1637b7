// SPDX-License-Identifier: MIT
#pragma once
// Windows bitmap (BMP) files: how pictures leave the program for editing
// elsewhere and come back.

#include "core/byte_source.h"
#include "core/replacing_file.h"
#include "formats/picture_reader.h"
#include "formats/picture_writer.h"
#include "formats/sniffed.h"

#include <filesystem>
#include <memory>

namespace strview {

// "BM" followed, at the information header's place, by the size of a header
// the reader knows: yes; otherwise no.
Sniffed sniffBmp(ByteSource& source);

// A BMP file of any common variant, its headers read and checked as a whole.
// Rows come in the file's own form (1, 2, 4, 8, 16, 24 or 32 bits), or the
// 24-bit form for run-length compressed files (4, 8 and OS/2's 24-bit
// coding), in any order; order() is the file's (bottom-up unless the
// height is negative). Plain rows are read where they lie; run-length rows
// are decoded a band at a time, so no band costs more memory than itself
// whatever size the header claims. An empty (0-byte) source gives a reader
// of the empty picture. Pixel data that stop short read as zero bytes, and
// pixels run-length data never set take colour-table entry 0.
// A BMP file that holds a PNG file in place of its pixels is read through
// `openPng` (top-down, each band after the last), and refused as not
// supported without it.
// Failures: "Bitmap image is not valid", "Stream read error", "Out of system
// resources"; JPEG-compressed, OS/2 Huffman-coded and 64-bit files are
// refused as not supported (Fault::unsupported, naming the variant; the
// window's text stays "Bitmap image is not valid").
std::unique_ptr<PictureReader> openBmpReader(std::unique_ptr<ByteSource> source,
                                             EmbeddedReaderOpener openPng = nullptr);
// The same for a file, opened read-only; also "Cannot open file %s".
std::unique_ptr<PictureReader> openBmpReader(const std::filesystem::path& path, EmbeddedReaderOpener openPng = nullptr);

// A 24-bit BMP file with the 40-byte header, rows from the bottom up, taking
// bands in any order; the old file, if any, is replaced only at commit().
// Failures: "There is no picture to save" (width or height 0: no file is
// touched), "Out of system resources" (a 24-bit copy larger than the program
// makes), "Cannot create file %s", "Stream write error".
std::unique_ptr<PictureWriter> createBmpWriter(const Destination& destination, int width, int height);

}  // namespace strview
