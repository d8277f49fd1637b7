// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the PNG reader from memory and reads every row in
// bands; a picture that opens and reads is saved by the PNG writer and
// opened again, which must give back the same pixels. Failures must be the
// reader's own kinds: any other exception ends the run.
#include "formats/png/png_file.h"

#include "fuzz_scratch.h"

#include "core/byte_source.h"
#include "core/errors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace {

const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = makeScratchFolder("png");
    return folder;
}

// Pictures larger than this are opened (the header checks run) and only their
// first rows read, in bands, as strconv would begin them: each run would
// otherwise decode megabytes and the fuzzer would crawl. An interlaced one is
// decoded whole at its first band, the one case that holds the picture; past
// this size it is left at its header.
constexpr std::int64_t kMaxFuzzPixels = 1 << 20;
constexpr int kFirstRowsOfLarge = 16;
// Saving and reopening costs a file per run; small pictures find the same faults.
constexpr std::int64_t kRoundTripPixels = 1 << 12;
constexpr int kBandRows = 5;

// Every row of the reader, in bands; empty when the file fails part-way.
std::vector<std::uint8_t> readAll(strview::PictureReader& reader, std::size_t rowBytes)
{
    const int height = reader.info().height;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height));
    for (int top = 0; top < height; top += kBandRows)
        reader.readRows(top, std::min(kBandRows, height - top), rows.data() + rowBytes * top, rowBytes);
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> rows;
    int width = 0, height = 0;
    std::size_t rowBytes = 0;
    try {
        const auto reader = strview::openPngReader(std::make_unique<strview::MemorySource>(std::span(data, size)));
        const strview::PictureInfo& info = reader->info();
        if (!info.form.is24Bit() || info.width <= 0 || info.height <= 0)
            __builtin_trap();
        if (static_cast<std::int64_t>(info.width) * info.height > kMaxFuzzPixels) {
            const bool interlaced = size > 28 && data[28] != 0;  // the header's last byte
            if (interlaced)
                return 0;
            // A row at a time: a row of the widest picture is 48 MiB.
            std::vector<std::uint8_t> row(strview::paddedRowBytes(24, info.width));
            for (int y = 0; y < std::min(info.height, kFirstRowsOfLarge); ++y)
                reader->readRows(y, 1, row.data(), row.size());
            return 0;
        }
        width = info.width;
        height = info.height;
        rowBytes = strview::paddedRowBytes(24, width);
        rows = readAll(*reader, rowBytes);
    } catch (const strview::Error& e) {
        const auto kind = e.kind();
        if (kind != strview::Fault::pngNotValid && kind != strview::Fault::outOfResources)
            __builtin_trap();
        return 0;
    }
    // Padding bytes are written as 0.
    if (rowBytes > 3 * static_cast<std::size_t>(width))
        for (int y = 0; y < height; ++y)
            if (rows[rowBytes * y + rowBytes - 1] != 0)
                __builtin_trap();
    if (static_cast<std::int64_t>(width) * height > kRoundTripPixels)
        return 0;

    const auto path = scratchFolder() / "out.png";
    {
        const auto writer = strview::createPngWriter(path, width, height);
        for (int top = 0; top < height; top += kBandRows) {
            const int count = std::min(kBandRows, height - top);
            const strview::RowSpan span = writer->band(top, count);
            for (int i = 0; i < count; ++i)
                std::memcpy(span.row(i), rows.data() + rowBytes * (top + i), rowBytes);
            writer->writeBand();
        }
        writer->commit();
    }
    const auto back = strview::openPngReader(path);
    if (back->info().width != width || back->info().height != height || readAll(*back, rowBytes) != rows)
        __builtin_trap();
    std::filesystem::remove(path);
    return 0;
}
