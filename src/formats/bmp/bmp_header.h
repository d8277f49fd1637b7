// SPDX-License-Identifier: MIT
#pragma once
// What the headers of a BMP file say, read and checked as a whole before any
// pixel memory is taken.
#ifndef STRVIEW_BMP_INTERNAL
#error "internal to the BMP format; include formats/bmp/bmp_file.h"
#endif

#include "core/byte_source.h"
#include "core/pixel_form.h"
#include "formats/sniffed.h"

#include <cstdint>
#include <vector>

namespace strview::bmp {

// Numbers taken from a header are combined only here, as count x unit + plus
// in 64 bits; a result that would not fit is an absurd picture and raises
// "Out of system resources".
std::uint64_t checkedSize(std::uint64_t count, std::uint64_t unit, std::uint64_t plus = 0);

// plain: rows as they lie; rle4, rle8, rle24: run-length data (the last from
// OS/2 2.x files); png: a whole PNG file in place of the pixel data.
enum class Coding { plain, rle8, rle4, rle24, png };

// Everything the pixel decoder needs.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    Coding coding = Coding::plain;
    // The form of the picture to make: the file's own, or the 24-bit form for
    // run-length compressed files and embedded PNG files.
    PixelForm form;
    // The colour table as far as the file holds it; run-length files take
    // their colours from it.
    std::vector<Bgr> palette;
    std::uint64_t pixelOffset = 0;
    // An embedded PNG file: its bytes from pixelOffset on, as many as the
    // header's image size says (or up to the end of the file when it says 0).
    std::uint64_t embeddedBytes = 0;
    // Plain files: one row on disk, padded to a multiple of 4 bytes.
    std::uint64_t fileRowBytes = 0;
};

// Whether the bytes start as a BMP file: "BM", and the size of an
// information header that readLayout() knows.
Sniffed sniffHeaders(ByteSource& source);

// Reads the file header, the information header, the masks and the colour
// table, and checks the picture against the program's limits. Raises
// "Bitmap image is not valid", "Stream read error" or "Out of system
// resources", and for the variants the program knows and does not read
// (JPEG-compressed, OS/2 Huffman-coded, 64 bits a pixel) Fault::unsupported
// naming the variant.
Layout readLayout(ByteSource& source);

}  // namespace strview::bmp
