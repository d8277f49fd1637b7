#pragma once
// What the headers of a BMP file say, read and checked as a whole before any
// pixel memory is taken.
#ifndef STRVIEW_BMP_INTERNAL
#error "internal to the BMP format; include formats/bmp/bmp_file.h"
#endif

#include "core/byte_source.h"
#include "core/pixel_form.h"

#include <cstdint>
#include <vector>

namespace strview::bmp {

// Numbers taken from a header are combined only here, as count x unit + plus
// in 64 bits; a result that would not fit is an absurd picture and raises
// "Out of system resources".
std::uint64_t checkedSize(std::uint64_t count, std::uint64_t unit, std::uint64_t plus = 0);

enum class Coding { plain, rle8, rle4 };

// Everything the pixel decoder needs.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    Coding coding = Coding::plain;
    // The form of the picture to make: the file's own, or the 24-bit form for
    // run-length compressed files.
    PixelForm form;
    // The colour table as far as the file holds it; run-length files take
    // their colours from it.
    std::vector<Bgr> palette;
    std::uint64_t pixelOffset = 0;
    // Plain files: one row on disk, padded to a multiple of 4 bytes.
    std::uint64_t fileRowBytes = 0;
};

// Reads the file header, the information header, the masks and the colour
// table, and checks the picture against the program's limits. Raises
// "Bitmap image is not valid", "Stream read error" or "Out of system
// resources".
Layout readLayout(ByteSource& source);

}  // namespace strview::bmp
