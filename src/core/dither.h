// SPDX-License-Identifier: MIT
#pragma once
// Reducing 24-bit colour to the 15-bit form with error diffusion: what each
// pixel loses to the nearest 15-bit level is handed on to its neighbours to
// the right and below (7, 3, 5 and 1 sixteenths, Floyd and Steinberg's
// weights), so a smooth gradient becomes a fine mix of neighbouring levels
// instead of bands 8 levels apart. Plain arithmetic on integers, rows taken
// in the order given: the same rows give the same words on every machine.
// A colour that is already a 15-bit level loses nothing, so a picture that
// came from an STR file comes back word for word.

#include "core/pixel_form.h"

#include <cstdint>
#include <vector>

namespace strview {

class Rgb15Dither {
public:
    explicit Rgb15Dither(int width);

    // The next row: `width` colours in, `width` 15-bit words out (bit 15 zero).
    void row(const Bgr* in, std::uint8_t* out);

private:
    int width_;
    // The error owed to this row and the next, in sixteenths, blue, green and
    // red of each pixel, with one spare pixel at each end so that the edges
    // need no test.
    std::vector<int> here_;
    std::vector<int> below_;
};

}  // namespace strview
