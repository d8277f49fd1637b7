// SPDX-License-Identifier: MIT
#pragma once
// A reader's rows as 8-bit red, green, blue, the order GIMP, gdk-pixbuf and
// Qt keep their pictures in, a band at a time (band_reading.h).

#include "formats/picture_reader.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace strview::plugin {

// Every row of the reader, top-down, written as width x 3 bytes (red, green,
// blue) at rowAt(y), which the caller keeps valid for that row: straight into
// the toolkit's own picture. After each band, bandDone(top, count) (if set)
// tells which rows are complete.
void readRgbRows(PictureReader& reader, const std::function<std::uint8_t*(int y)>& rowAt,
                 const std::function<void(int top, int count)>& bandDone = {});

// The same rows in a band of memory of its own, handed on a band at a time
// as rgbBand(top, count, rgb, stride): for a host that copies them in itself.
void readRgbBands(PictureReader& reader,
                  const std::function<void(int top, int count, const std::uint8_t* rgb, std::size_t stride)>& rgbBand);

}  // namespace strview::plugin
