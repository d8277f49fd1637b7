// SPDX-License-Identifier: MIT
#pragma once
// The choices strview keeps from one run to the next: whether the view fills
// the window, whether that was chosen on the bar that offers it, and the
// image editor's command line. Kept in
// strview's own file in the user's configuration folder
// (~/.config/strview/strview.ini on Linux); without it, the view keeps its
// fixed size and the bar is offered.

#include <QString>

namespace strview {

bool viewFillsWindowSetting();
void setViewFillsWindowSetting(bool fills);
// Either button of the bar that offers to fill the window was chosen.
bool fillOfferChosenSetting();
void setFillOfferChosenSetting();
// The command line of the image editor chosen (the file's name goes after
// it); empty for the desktop's program for PNG files.
QString imageEditorSetting();
void setImageEditorSetting(const QString& commandLine);

}  // namespace strview
