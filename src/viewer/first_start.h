#pragma once
// What the window offers a newcomer: one line in the empty view saying how to
// open a file, and, when a picture does not fit the view's box but would fit
// the window, a bar above the view offering to let the view fill the window
// (or to keep the box). The bar shows once a start, whatever opened the
// picture, until either choice is made; the choice is remembered with the
// View fills the window setting, and the bar never shows again.

#include "viewer/geometry.h"

#include <string>

namespace strview {

class FillOffer {
public:
    // `chosenBefore`: a choice was made at an earlier start.
    explicit FillOffer(bool chosenBefore) : chosen_(chosenBefore) {}

    // Whether the bar shows now, for a picture shown at `shown` in a box
    // with room `boxRoom` in a window with room `windowRoom`. True once at
    // most: it has then been offered for this start.
    bool offerNow(bool fillsWindow, Size shown, Size boxRoom, Size windowRoom);

    // Either button was chosen: never again.
    void chosen() { chosen_ = true; }
    bool isChosen() const noexcept { return chosen_; }

private:
    bool chosen_;
    bool offered_ = false;
};

// The texts of the bar, its two buttons, and of the empty view.
std::string fillOfferText();
std::string fillTheWindowChoice();
std::string keepTheBoxChoice();
std::string emptyViewText();

}  // namespace strview
