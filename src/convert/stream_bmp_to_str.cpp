#include "convert/streaming.h"

#include "convert/file_fault.h"
#include "convert/narrow_row.h"
#include "core/replacing_file.h"
#include "formats/bmp_file.h"
#include "formats/str/str_file.h"

#include <algorithm>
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

    // Only the first 640 columns reach the STR file; a narrower picture
    // leaves white columns on the right.
    const int height = layout.height;
    const int columns = std::min(layout.width, kStrWidth);
    const std::size_t fileRowBytes = layout.rowBytes();
    const std::size_t usedRowBytes = 3 * static_cast<std::size_t>(columns);
    const int bandRows =
        static_cast<int>(std::max<std::size_t>(1, kBandBytes / std::max(fileRowBytes, kStrRowBytes)));
    // A band of the file's rows, or when a single row is more than a band,
    // the part of one row that is used.
    const bool wideRows = fileRowBytes > kBandBytes;
    std::vector<std::uint8_t> rows(wideRows ? usedRowBytes : fileRowBytes * static_cast<std::size_t>(bandRows));
    std::vector<std::uint8_t> converted(kStrRowBytes * static_cast<std::size_t>(bandRows), 0xFF);

    // The STR is written from the top row down. In the usual bottom-up BMP
    // that is the last row, so the file is read from its end backwards, a
    // band at a time, and each band's rows are converted in reverse.
    for (int done = 0; done < height;) {
        const int n = std::min(bandRows, height - done);
        const int firstFileRow = layout.topDown ? done : height - done - n;
        reading([&] {
            in.seek(layout.pixelOffset + fileRowBytes * static_cast<std::uint64_t>(firstFileRow));
            in.read(rows.data(), wideRows ? usedRowBytes : fileRowBytes * static_cast<std::size_t>(n));
        });
        for (int i = 0; i < n; ++i) {
            const int fileRow = layout.topDown ? i : n - 1 - i;
            narrowRowToRgb15(rows.data() + fileRowBytes * static_cast<std::size_t>(fileRow),
                             converted.data() + kStrRowBytes * static_cast<std::size_t>(i),
                             static_cast<std::size_t>(columns));
        }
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
