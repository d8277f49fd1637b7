// SPDX-License-Identifier: MIT
#include "core/dither.h"

#include "core/colour.h"
#include "core/little_endian.h"

#include <algorithm>

namespace strview {

// Turns rows of 24-bit colours into 15-bit words, passing each pixel's rounding error on to pixels
// not yet written. The error owed to the next row is kept between calls, so rows must come in
// picture order.
Rgb15Dither::Rgb15Dither(int width)
    : width_(std::max(width, 0)),
      here_(3 * (static_cast<std::size_t>(width_) + 2), 0),
      below_(here_.size(), 0)
{
}

void Rgb15Dither::row(const Bgr* in, std::uint8_t* out)
{
    std::fill(below_.begin(), below_.end(), 0);
    for (int x = 0; x < width_; ++x) {
        const std::uint8_t channels[3] = {in[x].b, in[x].g, in[x].r};
        unsigned levels[3];
        for (int c = 0; c < 3; ++c) {
            // Pixel x's error sits at index x + 1: index 0 and the last are the spares.
            const std::size_t at = 3 * (static_cast<std::size_t>(x) + 1) + static_cast<std::size_t>(c);
            // Adding 8 rounds the sixteenths to the nearest whole level. Without the clamp, 256
            // would be masked to 0 by narrow8to5. A 100 owed nothing narrows to 12, which widens
            // to 99, so 1 is lost.
            const int wanted = std::clamp(channels[c] + ((here_[at] + 8) >> 4), 0, 255);
            levels[c] = narrow8to5(static_cast<unsigned>(wanted));
            const int lost = wanted - widen5(levels[c]);
            here_[at + 3] += 7 * lost;
            below_[at - 3] += 3 * lost;
            below_[at] += 5 * lost;
            below_[at + 3] += lost;
        }
        store16(out + 2 * static_cast<std::size_t>(x),
                static_cast<std::uint16_t>(levels[0] | (levels[1] << 5) | (levels[2] << 10)));
    }
    here_.swap(below_);
}

}  // namespace strview
