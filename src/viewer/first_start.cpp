// SPDX-License-Identifier: MIT
#include "viewer/first_start.h"

#include "viewer/text.h"

namespace strview {

bool FillOffer::shows(bool fillsWindow, Size shown, Size boxRoom, Size windowRoom) const noexcept
{
    // With a box room of 580 x 360 and a window room of 1000 x 700, a picture shown at 700 x 300
    // gets the bar; zoomed out to 350 x 150 it fits the box and the bar goes.
    return !chosen_ && !fillsWindow && !shown.isEmpty() && wouldFitOnlyTheWindow(shown, boxRoom, windowRoom);
}

std::string fillOfferText()
{
    return uiText(STRVIEW_TEXT("This picture fits the window but not the view's box."));
}

std::string fillTheWindowChoice()
{
    return uiText(STRVIEW_TEXT("Fill the window"));
}

std::string keepTheBoxChoice()
{
    return uiText(STRVIEW_TEXT("Keep the box"));
}

std::string emptyViewText()
{
    return uiText(STRVIEW_TEXT("Drop a .str, .wad, .bmp or .png file here, or use the File menu."));
}

}  // namespace strview
