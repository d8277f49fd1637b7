// SPDX-License-Identifier: MIT
#include "plugins/common/band_reading.h"

#include "core/picture.h"
#include "formats/bands.h"

namespace strview::plugin {

// Sizes a band and walks a picture through it from the top down, filling it from the reader before
// each callback.
int bandRowsOf(const PictureInfo& info)
{
    return bandRowsFor(paddedRowBytes(info.form.bitsPerPixel, info.width), info.height);
}

void readInBands(PictureReader& reader, const BandOfRows& band)
{
    const PictureInfo& info = reader.info();
    if (info.width <= 0 || info.height <= 0)
        return;
    const int bandRows = bandRowsOf(info);
    // One buffer serves every band, so the pointer given to the callback holds its rows only until
    // that call returns.
    Picture rows = Picture::forOverwrite(info.form, info.width, bandRows);
    forEachBand(info.height, bandRows, RowOrder::topDown, [&](int top, int count) {
        reader.readRows(top, count, rows.mutableBits(), rows.rowBytes());
        band(top, count, rows.bits(), rows.rowBytes());
    });
}

}  // namespace strview::plugin
