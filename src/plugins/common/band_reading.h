// SPDX-License-Identifier: MIT
#pragma once
// Every plug-in reads a picture the same way: from the top down, a band of
// rows at a time (the band rule of formats/bands.h), into one band of the
// file's own form that is then converted, shrunk or handed on.

#include "formats/picture_reader.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace strview::plugin {

// The rows of each band but the last, for a reader's picture.
int bandRowsOf(const PictureInfo& info);

// band(top, count, rows, stride) for each band of the reader's rows, top-down;
// nothing for a picture with no pixel.
using BandOfRows = std::function<void(int top, int count, const std::uint8_t* rows, std::size_t stride)>;
void readInBands(PictureReader& reader, const BandOfRows& band);

}  // namespace strview::plugin
