// SPDX-License-Identifier: MIT
#pragma once
// The status bar's account of the shown picture (its size, pixel form and
// file) and of the pixel under the mouse (place, colour, stored value and,
// for the raw formats, where it lies in the file). Only the one pixel is
// looked at, so it keeps up on the tallest picture.

#include "core/picture.h"
#include "formats/picture_reader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace strview {

// Where the shown picture came from.
struct PictureOrigin {
    std::filesystem::path file;  // as chosen or dropped; empty before anything is opened
    // Where each pixel lies in that file; none for files whose pixels have
    // no fixed place of their own (a BMP file may be compressed or bottom-up).
    std::optional<StoredPixels> stored;
    // A WAD block: texture pages of 256 x 256 stacked one under the other,
    // so that page N holds rows 256 N to 256 N + 255.
    bool stackedPages = false;
    // The bytes the file held when it was read: what a save may write counts
    // against them (core/pixel_budget.h).
    std::uint64_t fileBytes = 0;
};

// The pixel as the picture stores it: the palette index of the forms with a
// colour table, otherwise the 16, 24 or 32-bit little-endian value.
std::uint32_t storedPixelValue(const Picture& picture, int x, int y);

// "640 x 480 pixels, 15-bit, big.str"; empty before anything is opened.
std::string describePicture(const Picture& picture, const PictureOrigin& origin);

// "x 12, y 34 | R 255, G 0, B 0 | word 0x7C00 | file offset 43544 (0xAA18)",
// and "| page 3" with `withPage` for stacked pages; empty when (x, y) lies
// outside the picture.
std::string describePixel(const Picture& picture, const PictureOrigin& origin, int x, int y, bool withPage = false);

}  // namespace strview
