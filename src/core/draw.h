#pragma once
// Drawing one picture onto another, 1:1 from the top-left, converting each
// pixel to the target's form. Targets are of the 15-bit, 24-bit or 32-bit
// (blue, green, red, unused) form; sources of any form.

#include "core/picture.h"

#include <cstddef>
#include <cstdint>

namespace strview {

// Pixel memory that a picture does not own, such as the view's paint buffer.
struct PixelTarget {
    const PixelForm* form;
    int width;
    int height;
    std::size_t stride;  // bytes from one row to the next
    std::uint8_t* data;
};

// Draws the part of the source that starts at (sourceX, sourceY) onto the target.
void drawRegion(const PixelTarget& target, const Picture& source, int sourceX, int sourceY);

// Decodes n pixels of a row of any form, starting at pixel x, to colours.
void decodeRow(const PixelForm& form, const std::uint8_t* row, int x, int n, Bgr* out);

}  // namespace strview
