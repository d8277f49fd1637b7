/*
 * Turns a reader's rows into red, green, blue bytes a band at a time: a band is read in the file's
 * own form, its rows are decoded to colours and written where rowAt points, then bandDone is told.
 */
#include "plugins/common/rgb_rows.h"

#include "core/draw.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace strview::plugin {

namespace {
// Rows of the file's own form read at a time: they stay in the cache between
// being read and being converted.
constexpr std::size_t kBandBytes = 128 * 1024;
}  // namespace

void readRgbRows(PictureReader& reader, const std::function<std::uint8_t*(int y)>& rowAt,
                 const std::function<void(int top, int count)>& bandDone)
{
    const PictureInfo& info = reader.info();
    // The clamp below needs a height of at least 1, or its upper bound falls under its lower.
    if (info.width <= 0 || info.height <= 0)
        return;
    const std::size_t rowBytes = paddedRowBytes(info.form.bitsPerPixel, info.width);
    // Rows of 768 bytes give bands of 170; a row longer than kBandBytes still gets a band of one.
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, static_cast<std::size_t>(info.height)));
    std::vector<std::uint8_t> band(rowBytes * static_cast<std::size_t>(bandRows));
    std::vector<Bgr> colours(static_cast<std::size_t>(info.width));
    for (int top = 0; top < info.height; top += bandRows) {
        const int count = std::min(bandRows, info.height - top);
        reader.readRows(top, count, band.data(), rowBytes);
        for (int i = 0; i < count; ++i) {
            decodeRow(info.form, band.data() + rowBytes * static_cast<std::size_t>(i), 0, info.width, colours.data());
            std::uint8_t* out = rowAt(top + i);
            for (const Bgr& c : colours) {
                *out++ = c.r;
                *out++ = c.g;
                *out++ = c.b;
            }
        }
        // Left out, bandDone is an empty function, and calling that would throw.
        if (bandDone)
            bandDone(top, count);
    }
}

}  // namespace strview::plugin
