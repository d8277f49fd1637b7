// SPDX-License-Identifier: MIT
// Reading BMP files: the headers are read and checked as a whole first
// (bmp_header), then the rows are read a band at a time where they lie, or
// decoded from the run-length data (bmp_rle).
#include "formats/bmp/bmp_file.h"

#include "core/errors.h"
#include "core/file.h"
#include "formats/bmp/bmp_header.h"
#include "formats/bmp/bmp_rle.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

namespace strview {

namespace {

// Every byte the reader takes passes here: a read the system refuses is the
// reader's "Stream read error", keeping the file and the system's reason.
class ReadFaults final : public ByteSource {
public:
    explicit ReadFaults(std::unique_ptr<ByteSource> source)
        : source_(std::move(source))
    {
    }
    std::uint64_t size() const override { return source_->size(); }
    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override
    {
        try {
            return source_->copy(offset, destination, n);
        } catch (const Error& e) {
            if (e.kind() != Fault::io)
                throw;
            throw e.as(Fault::streamRead);
        }
    }
    const std::filesystem::path& path() const override { return source_->path(); }

private:
    std::unique_ptr<ByteSource> source_;
};

// The bytes [offset, offset + length) of another source, as a source of
// their own: an embedded file's reader sees nothing of the file around it.
class SliceSource final : public ByteSource {
public:
    SliceSource(ByteSource& whole, std::uint64_t offset, std::uint64_t length)
        : whole_(whole),
          offset_(offset),
          length_(length)
    {
    }
    std::uint64_t size() const override { return length_; }
    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override
    {
        if (offset >= length_)
            return 0;
        const auto within = static_cast<std::size_t>(std::min<std::uint64_t>(n, length_ - offset));
        return whole_.copy(offset_ + offset, destination, within);
    }
    const std::filesystem::path& path() const override { return whole_.path(); }

private:
    ByteSource& whole_;
    std::uint64_t offset_;
    std::uint64_t length_;
};

// The embedded file's own refusals are the bitmap's: the window says of a
// BMP file what it always said.
template <typename Action>
decltype(auto) asBitmap(Action&& action)
{
    try {
        return std::forward<Action>(action)();
    } catch (const Error& e) {
        if (e.kind() != Fault::pngNotValid)
            throw;
        throw e.as(Fault::bitmapNotValid);
    }
}

class BmpReader final : public PictureReader {
public:
    BmpReader(std::unique_ptr<ByteSource> source, EmbeddedReaderOpener openPng)
        : source_(std::move(source))
    {
        // An empty file is the empty picture.
        if (source_.size() == 0)
            return;
        layout_ = bmp::readLayout(source_);
        info_.width = static_cast<int>(layout_.width);
        info_.height = static_cast<int>(layout_.height);
        info_.form = layout_.form;
        rowBytes_ = paddedRowBytes(info_.form.bitsPerPixel, info_.width);
        usedBytes_ =
            (static_cast<std::size_t>(info_.width) * static_cast<std::size_t>(info_.form.bitsPerPixel) + 7) / 8;
        if (layout_.coding == bmp::Coding::plain) {
            info_.stored = storedPixels();
            info_.missingRows = missingRows();
        } else if (layout_.coding == bmp::Coding::png)
            openEmbedded(openPng);
        else
            runLength_.emplace(source_, layout_);
    }

    // Picture row y is file row y of a top-down file and file row
    // height - 1 - y of a bottom-up one.
    StoredPixels storedPixels() const noexcept
    {
        const auto step = static_cast<std::int64_t>(layout_.fileRowBytes);
        if (layout_.topDown)
            return {layout_.pixelOffset, step, info_.form.bitsPerPixel};
        const std::uint64_t bottom = static_cast<std::uint64_t>(info_.height > 0 ? info_.height - 1 : 0);
        return {layout_.pixelOffset + bottom * layout_.fileRowBytes, -step, info_.form.bitsPerPixel};
    }

    // Rows whose pixels the file does not hold to their last byte.
    int missingRows() const noexcept
    {
        if (info_.width == 0 || info_.height == 0)
            return 0;
        const std::uint64_t size = source_.size();
        const std::uint64_t held = size > layout_.pixelOffset ? size - layout_.pixelOffset : 0;
        const std::uint64_t whole = held < usedBytes_ ? 0 : (held - usedBytes_) / layout_.fileRowBytes + 1;
        return info_.height -
               static_cast<int>(std::min<std::uint64_t>(whole, static_cast<std::uint64_t>(info_.height)));
    }

    RowOrder order() const noexcept override
    {
        if (embedded_)
            return embedded_->order();
        return layout_.topDown ? RowOrder::topDown : RowOrder::bottomUp;
    }
    bool sequentialOnly() const noexcept override { return embedded_ && embedded_->sequentialOnly(); }

    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override
    {
        requireRowsWithin(top, count, info_.height);
        if (count == 0 || info_.width == 0)
            return;
        if (embedded_) {
            asBitmap([&] { embedded_->readRows(top, count, rows, stride); });
            return;
        }
        if (runLength_) {
            runLength_->read(top, count, rows, stride);
            return;
        }
        readPlain(top, count, rows, stride);
        if (info_.form.is15Bit())
            for (int i = 0; i < count; ++i)
                clearTopBits(rows + stride * static_cast<std::size_t>(i), usedBytes_);
    }

    ColumnReads columnReads() const noexcept override
    {
        if (embedded_ || info_.width == 0)
            return ColumnReads::none;
        return runLength_ ? ColumnReads::decoded : ColumnReads::direct;
    }

    // Each row's columns where they lie (a row of millions of pixels is read
    // a piece at a time), or those the run-length data draw.
    void readColumns(int top, int count, int left, int columns, std::uint8_t* rows, std::size_t stride) override
    {
        requireRowsWithin(top, count, info_.height);
        if (columnReads() == ColumnReads::none || left % 8 != 0 || !columnsWithin(left, columns, info_.width))
            throw std::out_of_range("columns outside the picture");
        if (runLength_) {
            runLength_->read(top, count, rows, stride, left, columns);
            return;
        }
        const int bits = info_.form.bitsPerPixel;
        const std::size_t used = (static_cast<std::size_t>(columns) * static_cast<std::size_t>(bits) + 7) / 8;
        const std::size_t padded = paddedRowBytes(bits, columns);
        const StoredPixels stored = storedPixels();
        // In the file's order, so that reads move forward through the source.
        for (int k = 0; k < count; ++k) {
            const int y = layout_.topDown ? top + k : top + count - 1 - k;
            std::uint8_t* row = rows + stride * static_cast<std::size_t>(y - top);
            const std::size_t got = source_.copy(stored.at(left, y), row, used);
            std::memset(row + got, 0, padded - got);
            clearTopBits(row, used);
        }
    }

private:
    // The top bit of a 16-bit pixel is alpha or unused, never colour: a
    // picture of the 15-bit form holds it clear, so the same colour gives
    // the same STR word whatever the BMP's depth.
    void clearTopBits(std::uint8_t* row, std::size_t used) const noexcept
    {
        if (info_.form.is15Bit())
            for (std::size_t b = 1; b < used; b += 2)
                row[b] &= 0x7F;
    }

    // A PNG file in place of the pixel data: its picture is the bitmap's, and
    // must be as large as the bitmap's header says.
    void openEmbedded(EmbeddedReaderOpener openPng)
    {
        if (!openPng)
            throw Error(Unsupported::pngBmp);
        embedded_ = asBitmap([&] {
            return openPng(std::make_unique<SliceSource>(source_, layout_.pixelOffset, layout_.embeddedBytes));
        });
        const PictureInfo& png = embedded_->info();
        if (png.width != info_.width || png.height != info_.height || png.form != info_.form)
            throw Error(Fault::bitmapNotValid);
    }

    // A plain row on disk is, byte for byte, a row of the picture's pixel
    // bytes; only the padding (4 bytes on disk, 2 in memory) and the order of
    // the rows differ, so the rows are copied straight into place.
    void readPlain(int top, int count, std::uint8_t* rows, std::size_t stride)
    {
        const std::uint64_t fileRowBytes = layout_.fileRowBytes;
        const std::size_t padding = rowBytes_ - usedBytes_;
        if (layout_.topDown && fileRowBytes == rowBytes_ && stride == rowBytes_) {
            // The band lies in the file as it lies in memory: one read, which a
            // file source takes straight into place when it is large.
            const std::size_t total = rowBytes_ * static_cast<std::size_t>(count);
            const std::size_t got =
                source_.copy(layout_.pixelOffset + fileRowBytes * static_cast<std::uint64_t>(top), rows, total);
            // Pixel data that stop short read as zero, as does each row's padding.
            std::memset(rows + got, 0, total - got);
            if (padding > 0)
                for (int i = 0; i < count; ++i)
                    std::memset(rows + rowBytes_ * static_cast<std::size_t>(i) + usedBytes_, 0, padding);
            return;
        }
        if (!layout_.topDown && fileRowBytes == rowBytes_ && stride == rowBytes_ && count > 1) {
            // The rows lie together in the file, the lowest first. A piece of
            // them at a time (the whole picture, when the window opens one):
            // one read straight into place, then the rows turned over while
            // they are still in the cache.
            const int pieceRows = static_cast<int>(std::max<std::size_t>(1, kTurnedOverBytes / rowBytes_));
            for (int done = 0; done < count; done += pieceRows) {
                const int n = std::min(pieceRows, count - done);
                std::uint8_t* piece = rows + rowBytes_ * static_cast<std::size_t>(done);
                const std::size_t total = rowBytes_ * static_cast<std::size_t>(n);
                const int lowestFileRow = info_.height - (top + done) - n;
                const std::size_t got = source_.copy(
                    layout_.pixelOffset + fileRowBytes * static_cast<std::uint64_t>(lowestFileRow), piece, total);
                std::memset(piece + got, 0, total - got);
                turnOver(piece, n);
            }
            if (padding > 0)
                for (int i = 0; i < count; ++i)
                    std::memset(rows + rowBytes_ * static_cast<std::size_t>(i) + usedBytes_, 0, padding);
            return;
        }
        // Row by row in the file's order, so that reads move forward through the source.
        for (int k = 0; k < count; ++k) {
            const int y = layout_.topDown ? top + k : top + count - 1 - k;
            const int fileRow = layout_.topDown ? y : info_.height - 1 - y;
            std::uint8_t* row = rows + stride * static_cast<std::size_t>(y - top);
            const std::size_t got =
                source_.copy(layout_.pixelOffset + fileRowBytes * static_cast<std::uint64_t>(fileRow), row, usedBytes_);
            std::memset(row + got, 0, rowBytes_ - got);
        }
    }

    // Rows turned over at a time: well within the cache of one core.
    static constexpr std::size_t kTurnedOverBytes = 256 * 1024;

    // Exchanges the first row with the last, the second with the one before...
    void turnOver(std::uint8_t* rows, int count) const
    {
        for (int i = 0, j = count - 1; i < j; ++i, --j) {
            std::uint8_t* a = rows + rowBytes_ * static_cast<std::size_t>(i);
            std::swap_ranges(a, a + rowBytes_, rows + rowBytes_ * static_cast<std::size_t>(j));
        }
    }

    ReadFaults source_;
    bmp::Layout layout_;
    std::optional<bmp::RunLengthRows> runLength_;
    std::unique_ptr<PictureReader> embedded_;  // reads source_: declared after it, so gone before it
    std::size_t rowBytes_ = 0;
    std::size_t usedBytes_ = 0;
};

}  // namespace

Sniffed sniffBmp(ByteSource& source)
{
    return bmp::sniffHeaders(source);
}

std::unique_ptr<PictureReader> openBmpReader(std::unique_ptr<ByteSource> source, EmbeddedReaderOpener openPng)
{
    return std::make_unique<BmpReader>(std::move(source), openPng);
}

std::unique_ptr<PictureReader> openBmpReader(const std::filesystem::path& path, EmbeddedReaderOpener openPng)
{
    std::unique_ptr<ByteSource> source;
    try {
        source = std::make_unique<FileSource>(File::openExisting(path, File::Access::ReadOnly));
    } catch (const Error& e) {
        if (e.kind() != Fault::io)
            throw;
        throw Error(Fault::cannotOpen, path, e.systemError(), e.code());
    }
    try {
        return openBmpReader(std::move(source), openPng);
    } catch (const Error& e) {
        // The failure names the file whose header is wrong.
        throw e.on(path);
    }
}

}  // namespace strview
