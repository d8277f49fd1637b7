// SPDX-License-Identifier: MIT
#pragma once
// Drawing one picture onto another, 1:1 from the top-left, converting each
// pixel to the target's form. Targets are of the 15-bit, 24-bit or 32-bit
// (blue, green, red, unused) form; sources of any form.

#include "core/picture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

// Draws the source sampled onto the target, as a zoom shows it: the target's
// column i shows the source's column columns[i] and its row j the source's
// row rows[j], both ascending and inside the source (refused otherwise). The
// target is columns.size() x rows.size(). Each source row shown is converted
// once, and only its columns from the first to the last shown, a stretch of a few
// thousand at a time (a row of millions shown small takes no row's width of
// memory); a row shown
// again on the next target row is copied from the one above. `scratch` keeps
// its memory from call to call, so that painting allocates nothing once warm.
void drawSampled(const PixelTarget& target, const Picture& source, std::span<const int> columns,
                 std::span<const int> rows, std::vector<std::uint8_t>& scratch);

// Decodes n pixels of a row of any form, starting at pixel x, to colours.
void decodeRow(const PixelForm& form, const std::uint8_t* row, int x, int n, Bgr* out);

}  // namespace strview
