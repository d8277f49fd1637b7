// SPDX-License-Identifier: MIT
#include "viewer/geometry.h"

#include <algorithm>

namespace strview {

Rect viewPlace(bool fillsWindow, Size client)
{
    if (!fillsWindow)
        return kViewBox;
    // For a client area of 800 x 600 this gives 800 - 12 - 12 = 776 by 600 - 33 - 12 = 555.
    const int margin = kViewBox.left;
    return Rect{kViewBox.left, kViewBox.top, std::max(1, client.width - kViewBox.left - margin),
                std::max(1, client.height - kViewBox.top - margin)};
}

bool wouldFitOnlyTheWindow(Size shown, Size boxRoom, Size windowRoom)
{
    return !shown.fitsIn(boxRoom) && shown.fitsIn(windowRoom);
}

Point visibleCentre(Rect viewport, Rect view)
{
    const int left = std::max(viewport.left, view.left);
    const int top = std::max(viewport.top, view.top);
    const int right = std::min(viewport.left + viewport.width, view.left + view.width);
    const int bottom = std::min(viewport.top + viewport.height, view.top + view.height);
    // Edges that only touch count as no overlap, as the shared part would have no pixels.
    const Rect shown = right > left && bottom > top ? Rect{left, top, right - left, bottom - top} : viewport;
    // Less one before halving: a width of 4 gives an offset of 1, a width of 5 gives 2.
    return {shown.left + (shown.width - 1) / 2, shown.top + (shown.height - 1) / 2};
}

Point panScroll(Point scrollAtPress, Point pressedAt, Point now, Point maximum)
{
    // The scroll moves against the pointer: pressed at scroll 100 and dragged 30 to the right, it
    // becomes 70. A negative maximum is raised to 0, because std::clamp needs its bounds in order.
    return {std::clamp(scrollAtPress.x - (now.x - pressedAt.x), 0, std::max(0, maximum.x)),
            std::clamp(scrollAtPress.y - (now.y - pressedAt.y), 0, std::max(0, maximum.y))};
}

}  // namespace strview
