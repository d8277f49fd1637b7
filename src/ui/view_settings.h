#pragma once
// The one choice strview keeps from one run to the next: whether the view
// fills the window. Kept in strview's own file in the user's configuration
// folder (~/.config/strview/strview.ini on Linux); without it, the view keeps
// its fixed size.

namespace strview {

bool viewFillsWindowSetting();
void setViewFillsWindowSetting(bool fills);

}  // namespace strview
