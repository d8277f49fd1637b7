#include "formats/transfer.h"

#include "core/dither.h"
#include "core/draw.h"
#include "formats/bands.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace strview {

namespace {

// Error diffusion for one transfer, where it changes anything: colour of any
// form but the 15-bit one going to the 15-bit form. Only the source's own
// columns are diffused; those past its edge keep the writer's fill.
class Dithering {
public:
    Dithering(const TransferOptions& options, const PixelForm& from, int sourceWidth, const PictureWriter& writer)
    {
        if (options.dither && writer.form().is15Bit() && !from.is15Bit()) {
            const int width = std::min(sourceWidth, writer.width());
            dither_.emplace(width);
            colours_.resize(static_cast<std::size_t>(width));
        }
    }
    bool active() const noexcept { return dither_.has_value(); }

    // Row y of the source into the first columns of a row of 15-bit words.
    void row(const Picture& source, int y, std::uint8_t* out)
    {
        decodeRow(source.form(), source.row(y), 0, static_cast<int>(colours_.size()), colours_.data());
        dither_->row(colours_.data(), out);
    }

private:
    std::optional<Rgb15Dither> dither_;
    std::vector<Bgr> colours_;
};

// Rows [top, top + count) of the writer's picture, converted from the rows
// of `source` that start at sourceTop.
void convertBand(PictureWriter& writer, const Picture& source, int sourceTop, int top, int count,
                 Dithering& dithering)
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
        if (dithering.active())
            dithering.row(source, sourceTop + i, row);
        else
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

void writeWholePicture(const Picture& picture, PictureWriter& writer, const TransferOptions& options)
{
    const int height = std::min(picture.height(), writer.height());
    const bool asTheyAre = picture.form() == writer.form() && picture.width() == writer.width();
    if (!(asTheyAre && writer.writeRowsAsTheyAre(0, height, picture.bits(), picture.rowBytes()))) {
        Dithering dithering(options, picture.form(), picture.width(), writer);
        const int bandRows = bandRowsFor(paddedRowBytes(writer.form().bitsPerPixel, writer.width()), height);
        const RowOrder order = dithering.active() && !writer.sequentialOnly() ? RowOrder::topDown : writer.order();
        forEachBand(height, bandRows, order,
                    [&](int top, int count) { convertBand(writer, picture, top, top, count, dithering); });
    }
    writer.commit();
}

void transferPicture(PictureReader& reader, PictureWriter& writer, const TransferOptions& options)
{
    const PictureInfo& info = reader.info();
    Dithering dithering(options, info.form, info.width, writer);
    // Error diffusion goes down the picture, whatever order suits the files.
    RowOrder order = dithering.active() && !reader.sequentialOnly() ? RowOrder::topDown : reader.order();
    if (writer.sequentialOnly()) {
        if (reader.sequentialOnly() && reader.order() != writer.order()) {
            // Neither side can go the other's way: the one case that holds
            // the whole picture (within the limits every reader checked).
            writeWholePicture(readWholePicture(reader), writer, options);
            return;
        }
        order = writer.order();
    }
    const int height = std::min(info.height, writer.height());
    const std::size_t rowBytes = std::max(paddedRowBytes(info.form.bitsPerPixel, info.width),
                                          paddedRowBytes(writer.form().bitsPerPixel, writer.width()));
    const int bandRows = bandRowsFor(rowBytes, height);
    // Rows the writer can take as they are skip a copy into its own band.
    const bool asTheyAre = info.form == writer.form() && info.width == writer.width() && !dithering.active();
    if (height > 0) {
        Picture band = Picture::forOverwrite(info.form, info.width, bandRows);
        forEachBand(height, bandRows, order, [&](int top, int count) {
            reader.readRows(top, count, band.mutableBits(), band.rowBytes());
            if (!(asTheyAre && writer.writeRowsAsTheyAre(top, count, band.bits(), band.rowBytes())))
                convertBand(writer, band, 0, top, count, dithering);
        });
    }
    writer.commit();
}

}  // namespace strview
