// SPDX-License-Identifier: MIT
#include "plugins/thumbnailer/thumbnail.h"

#include "core/errors.h"
#include "plugins/common/band_reading.h"
#include "plugins/thumbnailer/area_scale.h"

#include <algorithm>
#include <cstring>

namespace strview::thumbnail {

namespace {

// Every row of the reader through the scaler, a band at a time.
Picture shrinkWhole(PictureReader& reader, Size size)
{
    const PictureInfo& info = reader.info();
    AreaScaler scaler(info.form, info.width, info.height, size);
    plugin::readInBands(reader, [&](int, int count, const std::uint8_t* rows, std::size_t stride) {
        scaler.addRows(rows, stride, count);
    });
    return scaler.take();
}

// The first pages of a tall WAD block, laid out as wadPageLayout() says: at
// most four pages of 24-bit rows, 768 KiB.
Picture firstPages(PictureReader& reader, const PageLayout& layout)
{
    const PictureInfo& info = reader.info();
    Picture pages = Picture::forOverwrite(info.form, layout.width(), layout.height());
    // Cleared first, since a partial last page, or a third page without a fourth, leaves part of
    // the square unwritten.
    std::memset(pages.mutableBits(), 0, pages.byteCount());
    const std::size_t pageRowBytes = paddedRowBytes(info.form.bitsPerPixel, kPageSide);
    for (int page = 0; page < layout.pages; ++page) {
        const int top = page * kPageSide;
        const int count = std::min(kPageSide, info.height - top);
        if (count <= 0)
            break;
        // Page 3 goes to row 256, one page's bytes in. Its rows are read with the whole layout's
        // stride, so they step over the page beside it.
        std::uint8_t* into = pages.mutableRow((page / kPagesARow) * kPageSide) +
                             static_cast<std::size_t>(page % kPagesARow) * pageRowBytes;
        reader.readRows(top, count, into, pages.rowBytes());
    }
    return pages;
}

}  // namespace

PageLayout wadPageLayout(int blockHeight)
{
    if (blockHeight <= kPageSide)
        return {};
    // Both divisions round up: a height of 600 gives (600 + 255) / 256 = 3 pages, in 2 columns and
    // (3 + 1) / 2 = 2 rows.
    const int pages = std::min(kMostPages, (blockHeight + kPageSide - 1) / kPageSide);
    const int columns = std::min(pages, kPagesARow);
    return {pages, columns, (pages + columns - 1) / columns};
}

Picture makeThumbnail(FileKind kind, PictureReader& reader, int longest)
{
    const PictureInfo& info = reader.info();
    if (info.width <= 0 || info.height <= 0)
        throw Error(Refusal::noWholeRow, {});
    // No more than the window opens, though only a band is ever held.
    requirePictureLimits(info.form.bitsPerPixel, info.width, info.height);
    const PageLayout layout =
        kind == FileKind::wad && info.width == kPageSide ? wadPageLayout(info.height) : PageLayout{};
    if (layout.pages > 0) {
        const Picture pages = firstPages(reader, layout);
        AreaScaler scaler(pages.form(), pages.width(), pages.height(), fitInto(pages.width(), pages.height(), longest));
        scaler.addRows(pages.bits(), pages.rowBytes(), pages.height());
        return scaler.take();
    }
    return shrinkWhole(reader, fitInto(info.width, info.height, longest));
}

}  // namespace strview::thumbnail
