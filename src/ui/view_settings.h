#pragma once
// The choices strview keeps from one run to the next: whether the view fills
// the window, and whether that was chosen on the bar that offers it. Kept in
// strview's own file in the user's configuration folder
// (~/.config/strview/strview.ini on Linux); without it, the view keeps its
// fixed size and the bar is offered.

namespace strview {

bool viewFillsWindowSetting();
void setViewFillsWindowSetting(bool fills);
// Either button of the bar that offers to fill the window was chosen.
bool fillOfferChosenSetting();
void setFillOfferChosenSetting();

}  // namespace strview
