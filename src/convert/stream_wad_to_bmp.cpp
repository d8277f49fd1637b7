#include "convert/streaming.h"

#include "convert/bmp_stream_writer.h"
#include "convert/file_fault.h"
#include "formats/bmp_file.h"
#include "formats/wad/wad_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace strview {

namespace {

// 256 rows: 192 KiB of block in, as much out, both in the cache.
constexpr int kBandRows = 256;

}  // namespace

void streamWadToBmp(const std::filesystem::path& input, const std::filesystem::path& output)
{
    const auto in = onFile(input, [&] { return openWadReader(input); });
    const WadBlock block = in->block();
    if (block.rows() == 0) {
        // No rows: whatever the window does with an empty picture, so do we.
        onFile(output, [&] { writeBmpFile(output, TBitmap::blank(PixelForm::bgr24(), kWadWidth, 0)); });
        return;
    }
    const int height = static_cast<int>(block.rows());
    BmpStreamWriter out(output, kWadWidth, height);

    // A block row (768 bytes) is a BMP row with no padding, only in reverse
    // order and with red and blue exchanged: the block is read from its end
    // backwards, a band at a time, and each band's rows are laid out in reverse.
    static_assert(kWadRowBytes % 4 == 0, "block rows need no padding as BMP rows");
    std::vector<std::uint8_t> rows(kWadRowBytes * kBandRows), reversed(kWadRowBytes * kBandRows);
    for (int done = 0; done < height;) {
        const int n = std::min(kBandRows, height - done);
        const int top = height - done - n;
        onFile(input, [&] { in->readRows(top, n, rows.data(), kWadRowBytes); });
        for (int j = 0; j < n; ++j)
            std::memcpy(reversed.data() + kWadRowBytes * static_cast<std::size_t>(j),
                        rows.data() + kWadRowBytes * static_cast<std::size_t>(n - 1 - j), kWadRowBytes);
        out.write(reversed.data(), n);
        done += n;
    }
    out.commit();
}

}  // namespace strview
