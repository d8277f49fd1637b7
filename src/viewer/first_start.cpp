#include "viewer/first_start.h"

#include "viewer/text.h"

namespace strview {

bool FillOffer::offerNow(bool fillsWindow, Size shown, Size boxRoom, Size windowRoom)
{
    if (chosen_ || offered_ || fillsWindow || !wouldFitOnlyTheWindow(shown, boxRoom, windowRoom))
        return false;
    offered_ = true;
    return true;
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
