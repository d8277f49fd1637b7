// SPDX-License-Identifier: MIT
#include "formats/transfer.h"

#include "core/dither.h"
#include "core/draw.h"
#include "formats/bands.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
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
void convertBand(PictureWriter& writer, const Picture& source, int sourceTop, int top, int count, Dithering& dithering)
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

// Columns in a piece of a row too long for a band: about a band's bytes on
// either side, and a multiple of 8 so that every piece of a row of 1 or 4
// bits a pixel starts on a byte.
int pieceColumnsFor(int sourceBits, int writerBits)
{
    const auto bits = static_cast<std::size_t>(std::max(sourceBits, writerBits));
    return static_cast<int>(std::max<std::size_t>(8, kBandBytes * 8 / bits / 8 * 8));
}

// Rows longer than a band (a header's claim of millions of pixels across
// costs the few bytes of the header): only the columns the writer takes
// are read, where the reader can read part of a row, and where the writer's
// rows are that long too they go in pieces. Neither side then holds a whole
// row; a reader that decodes whole rows holds one of its own, but for a
// writer of short rows (STR, WAD), whose few columns a decoder can keep.
void transferLongRows(PictureReader& reader, PictureWriter& writer, int height, RowOrder order, Dithering& dithering)
{
    const PictureInfo& info = reader.info();
    const PixelForm& form = writer.form();
    const int columns = std::min(info.width, writer.width());
    const std::size_t writerRowBytes = paddedRowBytes(form.bitsPerPixel, writer.width());
    if (writerRowBytes <= kBandBytes) {
        // Short rows out (STR, WAD): bands of them as usual, from the few
        // columns of the source that they take.
        if (reader.columnReads() != PictureReader::ColumnReads::none) {
            const std::size_t rowBytes = std::max(paddedRowBytes(info.form.bitsPerPixel, columns), writerRowBytes);
            const int bandRows = bandRowsFor(rowBytes, height);
            Picture band = Picture::forOverwrite(info.form, columns, bandRows);
            forEachBand(height, bandRows, order, [&](int top, int count) {
                reader.readColumns(top, count, 0, columns, band.mutableBits(), band.rowBytes());
                convertBand(writer, band, 0, top, count, dithering);
            });
        } else {
            Picture row = Picture::forOverwrite(info.form, info.width, 1);
            forEachBand(height, 1, order, [&](int top, int) {
                reader.readRows(top, 1, row.mutableBits(), row.rowBytes());
                convertBand(writer, row, 0, top, 1, dithering);
            });
        }
        return;
    }
    // Error diffusion goes to the 15-bit form, whose writer (STR) has short rows.
    if (dithering.active())
        throw std::logic_error("rows this long are never diffused");
    const int pieceColumns = pieceColumnsFor(info.form.bitsPerPixel, form.bitsPerPixel);
    const std::size_t writerPixelBytes = static_cast<std::size_t>(form.bitsPerPixel / 8);
    // A decoder asked for each piece would decode the whole row each time.
    const bool inPieces = reader.columnReads() == PictureReader::ColumnReads::direct;
    Picture source = inPieces ? Picture::forOverwrite(info.form, std::min(pieceColumns, columns), 1)
                              : Picture::forOverwrite(info.form, info.width, 1);
    forEachBand(height, 1, order, [&](int y, int) {
        if (!inPieces)
            reader.readRows(y, 1, source.mutableBits(), source.rowBytes());
        for (int left = 0; left < writer.width(); left += pieceColumns) {
            const int n = std::min(pieceColumns, writer.width() - left);
            const int fromSource = std::clamp(columns - left, 0, n);
            std::uint8_t* out = writer.piece(y, left, n);
            if (fromSource > 0) {
                const PixelTarget target{&form, fromSource, 1, writerPixelBytes * static_cast<std::size_t>(fromSource),
                                         out};
                if (inPieces) {
                    reader.readColumns(y, 1, left, fromSource, source.mutableBits(), source.rowBytes());
                    drawRegion(target, source, 0, 0);
                } else {
                    drawRegion(target, source, left, 0);
                }
            }
            // Columns the source does not reach take the writer's fill.
            std::memset(out + writerPixelBytes * static_cast<std::size_t>(fromSource), writer.fill(),
                        writerPixelBytes * static_cast<std::size_t>(n - fromSource));
            writer.writePiece();
        }
    });
}

// Pictures of fewer bands than this are read band by band, with no thread.
constexpr int kReadAheadBands = 4;

// Bands read on a thread of their own into one of two pictures, in turn,
// while the caller converts and writes the other. Each band is handed over
// whole; a failure to read one is raised where the caller takes it.
class BandsReadAhead {
public:
    BandsReadAhead(PictureReader& reader, const PictureInfo& info, int bandRows, std::vector<std::pair<int, int>> bands)
        : reader_(reader),
          bands_(std::move(bands))
    {
        for (Picture& band : pictures_)
            band = Picture::forOverwrite(info.form, info.width, bandRows);
        thread_ = std::jthread([this] { readAll(); });
    }
    ~BandsReadAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }
    BandsReadAhead(const BandsReadAhead&) = delete;
    BandsReadAhead& operator=(const BandsReadAhead&) = delete;

    // Band k (in the order given), once read; then released by done(k).
    const Picture& take(std::size_t k)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return read_ > k || failure_; });
        if (read_ <= k)
            std::rethrow_exception(failure_);
        return pictures_[k % 2];
    }
    void done(std::size_t k)
    {
        {
            std::lock_guard lock(mutex_);
            released_ = k + 1;
        }
        changed_.notify_all();
    }

private:
    void readAll()
    {
        try {
            for (std::size_t k = 0; k < bands_.size(); ++k) {
                {
                    // Its picture is free once band k - 2 is done with.
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return stopping_ || released_ + 2 > k; });
                    if (stopping_)
                        return;
                }
                Picture& band = pictures_[k % 2];
                reader_.readRows(bands_[k].first, bands_[k].second, band.mutableBits(), band.rowBytes());
                {
                    std::lock_guard lock(mutex_);
                    read_ = k + 1;
                }
                changed_.notify_all();
            }
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
            }
            changed_.notify_all();
        }
    }

    PictureReader& reader_;
    std::vector<std::pair<int, int>> bands_;  // top and count of each
    Picture pictures_[2];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t read_ = 0;      // bands read
    std::size_t released_ = 0;  // bands the caller is done with
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::jthread thread_;  // last: joined before the rest goes
};

// How many bytes of rows the spare bits are counted in at a time: large
// reads keep the disk busy and the system calls few; 4 MiB stays well inside
// what describing a file may take.
constexpr std::size_t kCountBytes = 4 * 1024 * 1024;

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
    Dithering dithering(options, picture.form(), picture.width(), writer);
    const int bandRows = bandRowsFor(paddedRowBytes(writer.form().bitsPerPixel, writer.width()), height);
    const RowOrder order = dithering.active() && !writer.sequentialOnly() ? RowOrder::topDown : writer.order();
    // Band by band even where the rows are the writer's as they are, as
    // from a file: a writer that copies them into a band of its own (BMP,
    // WAD) then holds a band, not a second picture in fresh memory.
    forEachBand(height, bandRows, order, [&](int top, int count) {
        if (!(asTheyAre && writer.writeRowsAsTheyAre(top, count, picture.row(top), picture.rowBytes())))
            convertBand(writer, picture, top, top, count, dithering);
    });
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
    if (rowBytes > kBandBytes) {
        if (height > 0)
            transferLongRows(reader, writer, height, order, dithering);
        writer.commit();
        return;
    }
    const int bandRows = bandRowsFor(rowBytes, height);
    // Rows the writer can take as they are skip a copy into its own band.
    const bool asTheyAre = info.form == writer.form() && info.width == writer.width() && !dithering.active();
    // Reading ahead pays where reading is the larger part of the work (its
    // rows the larger, or decoded): otherwise moving each band from one
    // processor's cache to the other's costs more than the thread saves
    // (STR to BMP: 1.09 against 1.03 times the time of a plain copy).
    const bool readingWeighsMore =
        paddedRowBytes(info.form.bitsPerPixel, info.width) > paddedRowBytes(writer.form().bitsPerPixel, writer.width());
    if (height > 0 && options.readAhead && readingWeighsMore && (height + bandRows - 1) / bandRows >= kReadAheadBands) {
        std::vector<std::pair<int, int>> bands;
        forEachBand(height, bandRows, order, [&](int top, int count) { bands.emplace_back(top, count); });
        BandsReadAhead ahead(reader, info, bandRows, bands);
        for (std::size_t k = 0; k < bands.size(); ++k) {
            const auto [top, count] = bands[k];
            const Picture& band = ahead.take(k);
            if (!(asTheyAre && writer.writeRowsAsTheyAre(top, count, band.bits(), band.rowBytes())))
                convertBand(writer, band, 0, top, count, dithering);
            ahead.done(k);
        }
    } else if (height > 0) {
        Picture band = Picture::forOverwrite(info.form, info.width, bandRows);
        forEachBand(height, bandRows, order, [&](int top, int count) {
            reader.readRows(top, count, band.mutableBits(), band.rowBytes());
            if (!(asTheyAre && writer.writeRowsAsTheyAre(top, count, band.bits(), band.rowBytes())))
                convertBand(writer, band, 0, top, count, dithering);
        });
    }
    writer.commit();
}

std::uint64_t countSpareBits(PictureReader& reader)
{
    const PictureInfo& info = reader.info();
    const std::size_t rowBytes = paddedRowBytes(info.form.bitsPerPixel, info.width);
    if (!reader.hasSpareBits() || rowBytes == 0 || info.height == 0)
        return 0;
    const int bandRows =
        static_cast<int>(std::clamp<std::size_t>(kCountBytes / rowBytes, 1, static_cast<std::size_t>(info.height)));
    std::vector<std::uint8_t> band(rowBytes * static_cast<std::size_t>(bandRows));
    std::uint64_t count = 0;
    forEachBand(info.height, bandRows, RowOrder::topDown, [&](int top, int rows) {
        reader.readRows(top, rows, band.data(), rowBytes);
        count += reader.countSpareBits(band.data(), rows, rowBytes);
    });
    return count;
}

}  // namespace strview
