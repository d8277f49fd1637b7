// SPDX-License-Identifier: MIT
#include "plugins/common/rgb_rows.h"

#include "core/draw.h"
#include "plugins/common/band_reading.h"

#include <algorithm>
#include <vector>

namespace strview::plugin {

// Decodes a reader's rows to red, green, blue bytes, either straight to addresses the caller names
// or through a band buffer. readRgbBands is built on readRgbRows, which takes its bands from
// readInBands, so a buffer of bandRowsOf rows has room for each of them.
void readRgbRows(PictureReader& reader, const std::function<std::uint8_t*(int y)>& rowAt,
                 const std::function<void(int top, int count)>& bandDone)
{
    const PictureInfo& info = reader.info();
    // A negative width becomes 0 here; cast to size_t as it stands, it would ask for a huge
    // vector.
    std::vector<Bgr> colours(static_cast<std::size_t>(std::max(info.width, 0)));
    readInBands(reader, [&](int top, int count, const std::uint8_t* rows, std::size_t stride) {
        for (int i = 0; i < count; ++i) {
            decodeRow(info.form, rows + stride * static_cast<std::size_t>(i), 0, info.width, colours.data());
            std::uint8_t* out = rowAt(top + i);
            for (const Bgr& c : colours) {
                *out++ = c.r;
                *out++ = c.g;
                *out++ = c.b;
            }
        }
        if (bandDone)
            bandDone(top, count);
    });
}

void readRgbBands(PictureReader& reader,
                  const std::function<void(int top, int count, const std::uint8_t* rgb, std::size_t stride)>& rgbBand)
{
    const PictureInfo& info = reader.info();
    if (info.width <= 0 || info.height <= 0)
        return;
    const auto stride = static_cast<std::size_t>(info.width) * 3;
    std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(bandRowsOf(info)));
    int bandTop = 0;
    readRgbRows(
        reader, [&](int y) { return band.data() + stride * static_cast<std::size_t>(y - bandTop); },
        [&](int top, int count) {
            rgbBand(top, count, band.data(), stride);
            // Moved on only once the band is handed over, since rowAt subtracts it: with bands of
            // 256 rows, row 300 lands in row 44 of the buffer.
            bandTop = top + count;
        });
}

}  // namespace strview::plugin
