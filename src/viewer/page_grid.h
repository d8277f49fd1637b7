// SPDX-License-Identifier: MIT
#pragma once
// The texture-page grid: pages are 256 x 256, and a one-pixel line is drawn
// over the first column and the first row of every page but the first, at
// every zoom, on the screen only.

#include "core/pixel_form.h"
#include "formats/texture_pages.h"
#include "viewer/zoom.h"

#include <algorithm>
#include <cstdint>

namespace strview {

// The lines' colour: cyan, seldom a colour of the pictures, and no colour
// key of theirs.
inline constexpr Bgr kPageGridColour{.b = 255, .g = 255, .r = 0};

// Calls draw(screenPlace) for each line across [from, to] (screen places,
// across or down) of a picture `pictureLength` pixels long that way: only the
// lines on screen, as many whatever the picture's size. A page starts on the
// first screen place whose picture pixel is its own.
template <typename Draw>
void forEachPageLine(const Zoom& zoom, int from, int to, int pictureLength, Draw draw)
{
    for (std::int64_t page = std::max(1, zoom.pictureAt(from) / kPageSide); page * kPageSide < pictureLength; ++page) {
        const std::int64_t at = zoom.scaled(page * kPageSide);
        if (at > to)
            break;
        if (at >= from)
            draw(static_cast<int>(at));
    }
}

// The texture page of a row of stacked pages (a WAD block).
inline int pageOfRow(int y)
{
    return y / kPageSide;
}

}  // namespace strview
