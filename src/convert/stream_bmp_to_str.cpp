#include "convert/streaming.h"

#include "convert/file_fault.h"
#include "core/draw.h"
#include "core/replacing_file.h"
#include "formats/bmp_file.h"
#include "formats/str_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace strview {

namespace {

// A band holds about 256 KiB of rows, input or output, and at least one row.
constexpr std::size_t kBandBytes = 256 * 1024;

}  // namespace

void streamBmpToStr(const std::filesystem::path& input, const Bmp24Layout& layout,
                    const std::filesystem::path& output)
{
    // The reader's messages: its file opens, and reads, fail with these.
    File in = onFile(input, [&] {
        try {
            return File::openExisting(input, File::Access::ReadOnly);
        } catch (const EInOutError&) {
            throw Error("Cannot open file " + input.string());
        }
    });
    const auto reading = [&](auto&& action) {
        onFile(input, [&] {
            try {
                action();
            } catch (const EInOutError&) {
                throw Error("Stream read error");
            }
        });
    };
    ReplacingFile out = onFile(output, [&] { return ReplacingFile(output); });

    // Only the first 640 columns reach the STR file.
    const int height = layout.height;
    const int columns = std::min(layout.width, kStrWidth);
    const std::size_t fileRowBytes = layout.rowBytes();
    const std::size_t usedRowBytes = 3 * static_cast<std::size_t>(columns);
    const int bandRows =
        static_cast<int>(std::max<std::size_t>(1, kBandBytes / std::max(fileRowBytes, kStrRowBytes)));

    // The band holds its rows in file order. When its rows are laid out as
    // the file's they are read straight into it; otherwise (an odd width pads
    // differently, a wide row is cut at 640 pixels) the file's rows pass
    // through a buffer, or one at a time when a single row is more than a band.
    TBitmap band = TBitmap::forOverwrite(PixelForm::bgr24(), columns, bandRows);
    const bool direct = band.rowBytes() == fileRowBytes;
    std::vector<std::uint8_t> raw(direct || bandRows == 1 ? 0 : fileRowBytes * static_cast<std::size_t>(bandRows));
    const PixelForm form15 = PixelForm::rgb15();
    std::vector<std::uint8_t> converted(kStrRowBytes * static_cast<std::size_t>(bandRows));

    // The STR is written from the top row down. In the usual bottom-up BMP
    // that is the last row, so the file is read from its end backwards, a
    // band at a time, and each band's rows are converted in reverse.
    for (int done = 0; done < height;) {
        const int n = std::min(bandRows, height - done);
        const int firstFileRow = layout.topDown ? done : height - done - n;
        reading([&] {
            in.seek(layout.pixelOffset + fileRowBytes * static_cast<std::uint64_t>(firstFileRow));
            if (direct) {
                in.read(band.mutableBits(), fileRowBytes * static_cast<std::size_t>(n));
            } else if (raw.empty()) {
                in.read(band.mutableRow(0), usedRowBytes);
            } else {
                in.read(raw.data(), fileRowBytes * static_cast<std::size_t>(n));
                for (int r = 0; r < n; ++r)
                    std::memcpy(band.mutableRow(r), raw.data() + fileRowBytes * static_cast<std::size_t>(r),
                                usedRowBytes);
            }
        });
        if (columns < kStrWidth)  // white where the picture is narrower
            std::memset(converted.data(), 0xFF, kStrRowBytes * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            drawRegion(PixelTarget{&form15, kStrWidth, 1, kStrRowBytes, converted.data() + kStrRowBytes * i}, band, 0,
                       layout.topDown ? i : n - 1 - i);
        onFile(output, [&] { out.file().write(converted.data(), kStrRowBytes * static_cast<std::size_t>(n)); });
        done += n;
    }
    onFile(output, [&] { out.commit(); });
}

void convertBmpToStr(const std::filesystem::path& input, const std::filesystem::path& output)
{
    if (const std::optional<Bmp24Layout> layout = probeStreamableBmp24(input))
        return streamBmpToStr(input, *layout, output);
    const TBitmap picture = onFile(input, [&] { return readBmpFile(input); });
    onFile(output, [&] { writeStrFile(output, picture); });
}

}  // namespace strview
