#include "viewer/geometry.h"

#include <algorithm>

namespace strview {

Rect viewPlace(bool fillsWindow, Size client)
{
    if (!fillsWindow)
        return kViewBox;
    const int margin = kViewBox.left;
    return Rect{kViewBox.left, kViewBox.top, std::max(1, client.width - kViewBox.left - margin),
                std::max(1, client.height - kViewBox.top - margin)};
}

bool wouldFitOnlyTheWindow(Size shown, Size boxRoom, Size windowRoom)
{
    return !shown.fitsIn(boxRoom) && shown.fitsIn(windowRoom);
}

}  // namespace strview
