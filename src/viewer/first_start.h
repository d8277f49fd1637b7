// SPDX-License-Identifier: MIT
#pragma once
// What the window offers a newcomer: one line in the empty view saying how to
// open a file, and a bar above the view offering to let the view fill the
// window (or to keep the box). The bar shows while the shown picture, at its
// zoom, does not fit the box but would fit the window and the view does not
// fill the window, and goes the moment that stops being so; once either
// choice is made (remembered with the View fills the window setting) it
// never shows again.

#include "viewer/geometry.h"

#include <string>

namespace strview {

class FillOffer {
public:
    // `chosenBefore`: a choice was made at an earlier start.
    explicit FillOffer(bool chosenBefore)
        : chosen_(chosenBefore)
    {
    }

    // Whether the bar shows, for a picture shown at `shown` (its size on
    // screen at the current zoom) in a box with room `boxRoom` in a window
    // with room `windowRoom`. The window asks again whenever one of them,
    // or whether the view fills the window, changes.
    bool shows(bool fillsWindow, Size shown, Size boxRoom, Size windowRoom) const noexcept;

    // Either button was chosen: never again.
    void chosen() { chosen_ = true; }
    bool isChosen() const noexcept { return chosen_; }

private:
    bool chosen_;
};

// The texts of the bar, its two buttons, and of the empty view.
std::string fillOfferText();
std::string fillTheWindowChoice();
std::string keepTheBoxChoice();
std::string emptyViewText();

}  // namespace strview
