// SPDX-License-Identifier: MIT
#pragma once
// Pictures go through memory a band of rows at a time: small enough to stay
// in the cache between being read and converted, large enough that each
// system call moves a good amount. Every loop over the bands of a picture
// goes through here.

#include "formats/picture_reader.h"

#include <algorithm>
#include <cstddef>

namespace strview {

// A band holds about this many bytes of rows, and at least one row.
inline constexpr std::size_t kBandBytes = 256 * 1024;

// The rows of a band of rows of `rowBytes` bytes each, in a picture of
// `height` rows: at least one, and no more than the picture has.
inline int bandRowsFor(std::size_t rowBytes, int height)
{
    const std::size_t rows = kBandBytes / std::max<std::size_t>(rowBytes, 1);
    return static_cast<int>(std::clamp<std::size_t>(rows, 1, static_cast<std::size_t>(std::max(height, 1))));
}

// Calls band(top, count) for the bands of `bandRows` rows (the last one
// shorter) that cover a picture of `height` rows, in the given order.
template <typename Band>
void forEachBand(int height, int bandRows, RowOrder order, Band&& band)
{
    for (int done = 0; done < height; done += bandRows) {
        const int count = std::min(bandRows, height - done);
        band(order == RowOrder::topDown ? done : height - done - count, count);
    }
}

}  // namespace strview
