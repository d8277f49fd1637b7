// SPDX-License-Identifier: MIT
#include "cli/describe_file.h"

#include "convert/conversion.h"
#include "core/file.h"
#include "core/path_text.h"
#include "formats/transfer.h"

#include <algorithm>
#include <vector>

namespace strview::cli {

namespace {

// The pixel form's name; a colour table's forms keep the one word that
// scripts reading the tab-separated fields have always had ("8-bit-indexed").
std::string formField(const PixelForm& form)
{
    if (form.isIndexed())
        return std::to_string(form.bitsPerPixel) + "-bit-indexed";
    return pixelFormName(form);
}

// The words whose spare bits are set, counted as countSpareBits() counts
// them, but passing by the holes of a sparse file (a 16 GiB STR file made
// with truncate(1) holds nothing but one): rows that lie wholly in a hole
// read as zeros, which have no spare bit set, so they are not read.
std::uint64_t spareBitsSkippingHoles(PictureReader& reader, const std::filesystem::path& path)
{
    const PictureInfo& info = reader.info();
    const std::size_t rowBytes = paddedRowBytes(info.form.bitsPerPixel, info.width);
    if (!info.stored || info.stored->rowStep <= 0 || static_cast<std::size_t>(info.stored->rowStep) != rowBytes ||
        rowBytes == 0 || info.height <= 0)
        return countSpareBits(reader);
    const File file = File::openExisting(path, File::Access::ReadOnly);
    const std::uint64_t first = info.stored->firstRow;
    constexpr std::size_t kBandBytes = 1 << 20;
    const int bandRows =
        static_cast<int>(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, static_cast<std::size_t>(info.height)));
    std::vector<std::uint8_t> band(rowBytes * static_cast<std::size_t>(bandRows));
    std::uint64_t count = 0;
    for (int top = 0; top < info.height;) {
        // The next row with data in it, and the band from there.
        const std::uint64_t data = file.nextData(first + rowBytes * static_cast<std::uint64_t>(top));
        const std::uint64_t dataRow = data > first ? (data - first) / rowBytes : 0;
        if (dataRow >= static_cast<std::uint64_t>(info.height))
            break;
        top = std::max(top, static_cast<int>(dataRow));
        const int rows = std::min(bandRows, info.height - top);
        reader.readRows(top, rows, band.data(), rowBytes);
        count += reader.countSpareBits(band.data(), rows, rowBytes);
        top += rows;
    }
    return count;
}

}  // namespace

std::string describeFile(const std::filesystem::path& path, FileKind kind)
{
    // Only the header is told: a picture far larger than its file is
    // described, never made.
    const auto reader = openInput({path, kind}, nullptr, /*anySize=*/true);
    const PictureInfo& info = reader->info();
    std::string line = utf8Name(path) + '\t' + std::string(extensionOf(kind)) + '\t' + std::to_string(info.width) +
                       '\t' + std::to_string(info.height) + '\t' + formField(info.form);
    // Where the block lies, from the reader's own walk of the header (WAD).
    if (const auto& block = info.block)
        line += '\t' + std::to_string(block->entryCount) + '\t' + std::to_string(block->offset) + '\t' +
                std::to_string(block->size);
    // The pixels whose spare bits a conversion would drop (an STR's bit 15).
    if (reader->hasSpareBits())
        line += '\t' + std::to_string(kind != FileKind::str || !std::filesystem::is_regular_file(path)
                                          ? countSpareBits(*reader)
                                          : spareBitsSkippingHoles(*reader, path));
    return line;
}

}  // namespace strview::cli
