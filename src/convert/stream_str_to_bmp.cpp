#include "convert/streaming.h"

#include "convert/bmp_stream_writer.h"
#include "convert/file_fault.h"
#include "core/draw.h"
#include "formats/bmp_file.h"
#include "formats/str/str_file.h"

#include <algorithm>
#include <vector>

namespace strview {

namespace {

// 128 rows: 160 KiB of STR rows in, 240 KiB of BMP rows out, both in the cache.
constexpr int kBandRows = 128;

}  // namespace

void streamStrToBmp(const std::filesystem::path& input, const std::filesystem::path& output)
{
    File in = onFile(input, [&] { return File::openExisting(input, File::Access::ReadOnly); });
    const std::uint64_t rows = onFile(input, [&] { return in.size(); }) / kStrRowBytes;
    onFile(input, [&] { requirePictureLimits(16, kStrWidth, static_cast<std::int64_t>(rows)); });
    if (rows == 0) {
        // No rows: whatever the window does with an empty picture, so do we.
        onFile(output, [&] { writeBmpFile(output, TBitmap::blank(PixelForm::rgb15(), kStrWidth, 0)); });
        return;
    }
    const int height = static_cast<int>(rows);
    BmpStreamWriter out(output, kStrWidth, height);

    // The BMP holds its rows from the bottom up, so the STR is read from its
    // end backwards, a band at a time, and each band's rows are converted
    // into the output in reverse.
    const std::size_t outRowBytes = out.rowBytes();
    const PixelForm form24 = PixelForm::bgr24();
    TBitmap band = TBitmap::forOverwrite(PixelForm::rgb15(), kStrWidth, kBandRows);
    std::vector<std::uint8_t> converted(outRowBytes * kBandRows, 0);
    for (int done = 0; done < height;) {
        const int n = std::min(kBandRows, height - done);
        const int top = height - done - n;
        onFile(input, [&] {
            in.seek(static_cast<std::uint64_t>(top) * kStrRowBytes);
            in.read(band.mutableBits(), static_cast<std::size_t>(n) * kStrRowBytes);
        });
        for (int j = 0; j < n; ++j)
            drawRegion(PixelTarget{&form24, kStrWidth, 1, outRowBytes, converted.data() + outRowBytes * j}, band, 0,
                       n - 1 - j);
        out.write(converted.data(), n);
        done += n;
    }
    out.commit();
}

}  // namespace strview
