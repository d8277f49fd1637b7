#include "formats/transfer.h"

#include "core/draw.h"
#include "formats/bands.h"

#include <algorithm>
#include <cstring>

namespace strview {

namespace {

// Rows [top, top + count) of the writer's picture, converted from the rows
// of `source` that start at sourceTop.
void convertBand(PictureWriter& writer, const Picture& source, int sourceTop, int top, int count)
{
    const PixelForm& form = writer.form();
    const int width = writer.width();
    // Only the pixels' own bytes: the padding after them is the writer's.
    const std::size_t pixelBytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(form.bitsPerPixel) + 7) / 8;
    const bool narrower = source.width() < width;
    const RowSpan span = writer.band(top, count);
    for (int i = 0; i < count; ++i) {
        std::uint8_t* row = span.row(i);
        if (narrower)
            std::memset(row, writer.fill(), pixelBytes);
        drawRegion(PixelTarget{&form, width, 1, pixelBytes, row}, source, 0, sourceTop + i);
    }
    writer.writeBand();
}

}  // namespace

Picture readWholePicture(PictureReader& reader)
{
    const PictureInfo& info = reader.info();
    Picture picture = Picture::forOverwrite(info.form, info.width, info.height);
    if (!picture.isEmpty())
        reader.readRows(0, picture.height(), picture.mutableBits(), picture.rowBytes());
    return picture;
}

void writeWholePicture(const Picture& picture, PictureWriter& writer)
{
    const int height = std::min(picture.height(), writer.height());
    const bool asTheyAre = picture.form() == writer.form() && picture.width() == writer.width();
    if (!(asTheyAre && writer.writeRowsAsTheyAre(0, height, picture.bits(), picture.rowBytes()))) {
        const int bandRows = bandRowsFor(paddedRowBytes(writer.form().bitsPerPixel, writer.width()), height);
        forEachBand(height, bandRows, writer.order(),
                    [&](int top, int count) { convertBand(writer, picture, top, top, count); });
    }
    writer.commit();
}

void transferPicture(PictureReader& reader, PictureWriter& writer)
{
    const PictureInfo& info = reader.info();
    RowOrder order = reader.order();
    if (writer.sequentialOnly()) {
        if (reader.sequentialOnly() && reader.order() != writer.order()) {
            // Neither side can go the other's way: the one case that holds
            // the whole picture (within the limits every reader checked).
            writeWholePicture(readWholePicture(reader), writer);
            return;
        }
        order = writer.order();
    }
    const int height = std::min(info.height, writer.height());
    const std::size_t rowBytes = std::max(paddedRowBytes(info.form.bitsPerPixel, info.width),
                                          paddedRowBytes(writer.form().bitsPerPixel, writer.width()));
    const int bandRows = bandRowsFor(rowBytes, height);
    if (height > 0) {
        Picture band = Picture::forOverwrite(info.form, info.width, bandRows);
        forEachBand(height, bandRows, order, [&](int top, int count) {
            reader.readRows(top, count, band.mutableBits(), band.rowBytes());
            convertBand(writer, band, 0, top, count);
        });
    }
    writer.commit();
}

}  // namespace strview
