// SPDX-License-Identifier: MIT
#pragma once
// How the window looks and for how long it says things: its places, sizes,
// type and timings, in one place. The toolkit's window reads them; nothing
// here knows a toolkit.

#include "viewer/geometry.h"

namespace strview {

// The window's bounds when it is not maximized (it starts maximized).
inline constexpr Rect kNormalBounds{192, 107, 435, 300};
// The picture view's size before any picture was shown.
inline constexpr Size kEmptyViewSize{105, 105};
// The sunken frame around the viewport, and the scroll bars' arrow step.
inline constexpr int kViewFrameWidth = 2;
inline constexpr int kScrollStep = 8;

// The classic face of the program: small sans-serif type on the button face.
inline constexpr const char* kFontFamily = "MS Sans Serif";
inline constexpr int kFontPixels = 11;

// The bar that offers to fill the window, in the margin the viewport leaves
// under the menu bar, so that the viewport keeps its place; its text's
// margins (left, top, right, bottom).
inline constexpr Rect kFillBarPlace{kViewBox.left, 4, kViewBox.width, kViewBox.top - 7};
inline constexpr int kFillBarMargins[4] = {6, 0, 2, 0};
// The pixel's text in the status bar, set apart from the picture's, which
// ends in a file name.
inline constexpr int kPixelTextIndent = 16;

// How long the status bar tells of a save or a page command, and of the
// view's W key.
inline constexpr int kToldSavedMs = 5000;
inline constexpr int kToldHintMs = 4000;

}  // namespace strview
