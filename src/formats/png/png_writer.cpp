// SPDX-License-Identifier: MIT
// The PNG writer: rows gather into blocks, which are filtered and deflated
// on as many threads as the caller allows (png_blocks.h) and written in
// order as the image data chunks of one zlib stream. Memory stays that of a
// band and a few blocks, whatever the picture's height.
#include "formats/png/png_file.h"

#include "core/errors.h"
#include "core/picture.h"
#include "core/replacing_file.h"
#include "core/zero_bytes.h"
#include "formats/png/png_block_pipeline.h"
#include "formats/png/png_blocks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>
#include <zlib.h>

namespace strview {

namespace {

// A block holds about this many bytes of rows, and at least one row: large
// enough that starting each block's compression afresh costs little (well
// under 1 % of the file), small enough that a few in hand stay a few MiB.
constexpr std::size_t kBlockBytes = 512 * 1024;
// The image data go out in chunks of this many bytes (the last one shorter).
constexpr std::size_t kChunkBytes = 256 * 1024;
// Rows longer than a block go out in pieces of this many bytes (whole
// pixels), each compressed on its own as it comes, every row filtered as
// Sub, which needs no more than the pixel before: a hostile file's row of
// millions of pixels is never held whole, neither it nor the row above.
// (Pictures this wide are not made to be looked at; choosing each row's
// filter would need the whole row and the one above.)
constexpr std::size_t kPieceBytes = 3 * 128 * 1024;
// More threads than this would only hold more blocks in memory.
constexpr unsigned kMostWorkers = 16;

void storeBig32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The file's chunks, each with its length and CRC, written as they fill.
class ChunkOut {
public:
    explicit ChunkOut(File& file)
        : file_(file)
    {
    }

    void chunk(const char* type, const std::uint8_t* data, std::size_t length)
    {
        std::uint8_t head[8];
        storeBig32(head, static_cast<std::uint32_t>(length));
        std::memcpy(head + 4, type, 4);
        // (zlib's crc32 of no buffer is 0, not the CRC so far.)
        uLong crc = crc32(0, head + 4, 4);
        if (length > 0)
            crc = crc32_z(crc, data, length);
        std::uint8_t tail[4];
        storeBig32(tail, static_cast<std::uint32_t>(crc));
        file_.write(head, sizeof head);
        if (length > 0)
            file_.write(data, length);
        file_.write(tail, sizeof tail);
    }

    // Image data, gathered into chunks of kChunkBytes.
    void imageData(const std::uint8_t* data, std::size_t length)
    {
        while (length > 0) {
            const std::size_t take = std::min(length, kChunkBytes - held_.size());
            held_.insert(held_.end(), data, data + take);
            data += take;
            length -= take;
            if (held_.size() == kChunkBytes)
                flushImageData();
        }
    }
    void flushImageData()
    {
        if (!held_.empty())
            chunk("IDAT", held_.data(), held_.size());
        held_.clear();
    }

private:
    File& file_;
    std::vector<std::uint8_t> held_;
};

class PngWriter final : public PictureWriter {
public:
    PngWriter(const Destination& destination, int width, int height, unsigned workers);

    const PixelForm& form() const noexcept override { return form_; }
    int width() const noexcept override { return width_; }
    int height() const noexcept override { return height_; }
    bool sequentialOnly() const noexcept override { return true; }
    RowSpan band(int top, int count) override;
    void writeBand() override;
    bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride) override;
    std::uint8_t* piece(int y, int left, int columns) override;
    void writePiece() override;
    void commit() override;

private:
    void requireNextRows(int top, int count) const;
    void takeRows(const std::uint8_t* rows, std::size_t stride, int count);
    void takeRow(const std::uint8_t* row);
    void takeWideBytes(const std::uint8_t* bytes, std::size_t n);
    void givePiece();
    void giveBlock();
    void give(std::unique_ptr<png::BlockJob> job, bool zeros, std::size_t shape);
    void writeOldest();

    PixelForm form_ = PixelForm::bgr24();
    int width_;
    int height_;
    std::size_t rowBytes_;
    std::size_t pixelBytes_;
    bool wide_;  // rows go out in pieces
    int blockRows_;
    png::Compression compression_ = png::savingCompression();
    ReplacingFile out_;
    ChunkOut chunks_;
    png::BlockPipeline pipeline_;
    std::uint32_t adler_ = 1;  // of the stream so far

    std::vector<std::uint8_t> band_;
    int bandTop_ = 0;
    int bandCount_ = 0;
    int nextRow_ = 0;
    int rowsTaken_ = 0;

    // The block being filled, and the row above it.
    std::unique_ptr<png::BlockJob> filling_;
    std::vector<std::uint8_t> above_;
    bool aboveZero_ = true;  // the picture's first row has zeros above it
    bool fillingZero_ = true;

    // Rows in pieces: the bytes of the row taken so far, the piece of it
    // being filled (after the pixel before it), and where that piece ends.
    std::size_t rowTaken_ = 0;
    std::size_t pieceEnd_ = 0;
    std::uint8_t before_[3] = {};
    // The row of the piece given by piece(), until writePiece().
    int pieceY_ = 0;

    // Rows of zeros (a file's missing pixels) filter and compress the same in
    // every block of the same height below zeros: done once, written again.
    // (In pieces, the same holds for pieces of the same length within a row.)
    std::optional<png::CompressedBlock> zeroBlock_;
    std::size_t zeroBlockShape_ = 0;          // its rows, or its piece's bytes
    const png::BlockJob* keptJob_ = nullptr;  // the block whose bytes become zeroBlock_
};

PngWriter::PngWriter(const Destination& destination, int width, int height, unsigned workers)
    : width_(width),
      height_(height),
      rowBytes_(paddedRowBytes(24, width)),
      pixelBytes_(3 * static_cast<std::size_t>(width)),
      wide_(pixelBytes_ > kBlockBytes),
      blockRows_(
          static_cast<int>(std::clamp<std::size_t>(kBlockBytes / pixelBytes_, 1, static_cast<std::size_t>(height)))),
      out_(destination),
      chunks_(out_.file()),
      pipeline_(std::clamp(workers, 1u, kMostWorkers), compression_, pixelBytes_,
                wide_ ? kPieceBytes : pixelBytes_ * static_cast<std::size_t>(blockRows_))
{
    out_.file().write(png::kSignature, sizeof png::kSignature);
    std::uint8_t header[13] = {};
    storeBig32(header, static_cast<std::uint32_t>(width));
    storeBig32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;  // bits a channel
    header[9] = 2;  // red, green, blue
    // compression 0 (deflate), filters 0 (the five), no interlace
    chunks_.chunk("IHDR", header, sizeof header);
    const std::uint16_t zlib = png::zlibHeader(compression_.level);
    const std::uint8_t zlibBytes[2] = {static_cast<std::uint8_t>(zlib >> 8), static_cast<std::uint8_t>(zlib)};
    chunks_.imageData(zlibBytes, sizeof zlibBytes);
}

void PngWriter::requireNextRows(int top, int count) const
{
    if (top != nextRow_ || !rowsWithin(top, count, height_) || rowTaken_ != 0)
        throw std::logic_error("PNG rows are written once each, from the top down");
}

RowSpan PngWriter::band(int top, int count)
{
    requireNextRows(top, count);
    band_.resize(rowBytes_ * static_cast<std::size_t>(count));
    bandTop_ = top;
    bandCount_ = count;
    return RowSpan{band_.data(), static_cast<std::ptrdiff_t>(rowBytes_)};
}

void PngWriter::writeBand()
{
    takeRows(band_.data(), rowBytes_, bandCount_);
    nextRow_ = bandTop_ + bandCount_;
    bandCount_ = 0;
}

bool PngWriter::writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride)
{
    // Taken where they lie: no band of the writer's own beside them.
    requireNextRows(top, count);
    takeRows(rows, stride, count);
    nextRow_ = top + count;
    return true;
}

void PngWriter::takeRows(const std::uint8_t* rows, std::size_t stride, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* row = rows + stride * static_cast<std::size_t>(i);
        if (wide_)
            takeWideBytes(row, pixelBytes_);
        else
            takeRow(row);
    }
}

std::uint8_t* PngWriter::piece(int y, int left, int columns)
{
    if (!wide_)
        return PictureWriter::piece(y, left, columns);
    if (y != nextRow_ || !rowsWithin(y, 1, height_) || columns <= 0 ||
        3 * static_cast<std::size_t>(left) != rowTaken_ || !columnsWithin(left, columns, width_))
        throw std::logic_error("PNG rows are written once each, from the top down, a row's pieces left to right");
    pieceY_ = y;
    band_.resize(3 * static_cast<std::size_t>(columns));
    return band_.data();
}

void PngWriter::writePiece()
{
    if (!wide_) {
        PictureWriter::writePiece();
        return;
    }
    takeWideBytes(band_.data(), band_.size());
    if (rowTaken_ == 0)
        nextRow_ = pieceY_ + 1;
}

void PngWriter::takeRow(const std::uint8_t* row)
{
    if (!filling_) {
        filling_ = pipeline_.spare();
        filling_->rows.resize(pixelBytes_ * static_cast<std::size_t>(blockRows_));
        filling_->count = 0;
        fillingZero_ = true;
    }
    std::memcpy(filling_->rows.data() + pixelBytes_ * static_cast<std::size_t>(filling_->count), row, pixelBytes_);
    fillingZero_ = fillingZero_ && allZero(row, pixelBytes_);
    ++filling_->count;
    ++rowsTaken_;
    if (filling_->count == blockRows_ || rowsTaken_ == height_)
        giveBlock();
}

// Bytes of a row in pieces, in order; a piece goes to be compressed as soon
// as it is whole. Its edges fall every kPieceBytes from the row's start,
// however the bytes come, so the file is the same whoever gives them.
void PngWriter::takeWideBytes(const std::uint8_t* bytes, std::size_t n)
{
    while (n > 0) {
        if (!filling_) {
            filling_ = pipeline_.spare();
            filling_->piece = true;
            filling_->filter = png::Filter::sub;
            filling_->start = rowTaken_;
            filling_->back = rowTaken_ == 0 ? 0 : sizeof before_;
            filling_->count = 1;
            filling_->above.clear();
            filling_->rows.assign(before_, before_ + filling_->back);
            pieceEnd_ = std::min(rowTaken_ + kPieceBytes, pixelBytes_);
        }
        const std::size_t take = std::min(n, pieceEnd_ - rowTaken_);
        filling_->rows.insert(filling_->rows.end(), bytes, bytes + take);
        bytes += take;
        n -= take;
        rowTaken_ += take;
        if (rowTaken_ == pieceEnd_)
            givePiece();
    }
}

void PngWriter::givePiece()
{
    std::unique_ptr<png::BlockJob> job = std::move(filling_);
    std::memcpy(before_, job->rows.data() + job->rows.size() - sizeof before_, sizeof before_);
    const std::size_t start = job->start;
    if (rowTaken_ == pixelBytes_) {
        rowTaken_ = 0;
        ++rowsTaken_;
    }
    job->last = rowsTaken_ == height_;
    // Zeros after zeros filter to zeros as Sub, so such a piece's bytes are
    // those of any such piece of its length; a piece at the row's start
    // holds the filter's byte too.
    const bool zeros = start > 0 && !job->last && allZero(job->rows.data(), job->rows.size());
    give(std::move(job), zeros, pieceEnd_ - start);
}

void PngWriter::giveBlock()
{
    std::unique_ptr<png::BlockJob> job = std::move(filling_);
    job->last = rowsTaken_ == height_;
    if (rowsTaken_ - job->count == 0)
        job->above.clear();
    else
        job->above = above_;
    const std::uint8_t* lastRow = job->rows.data() + pixelBytes_ * static_cast<std::size_t>(job->count - 1);
    above_.assign(lastRow, lastRow + pixelBytes_);
    // Zeros below zeros filter to zeros whatever the filter, so the block's
    // bytes are those of any such block of its height (not the last one,
    // which ends the stream).
    const bool zeros = fillingZero_ && aboveZero_ && !job->last;
    aboveZero_ = fillingZero_;
    const auto shape = static_cast<std::size_t>(job->count);
    give(std::move(job), zeros, shape);
}

void PngWriter::give(std::unique_ptr<png::BlockJob> job, bool zeros, std::size_t shape)
{
    if (zeros && zeroBlock_ && zeroBlockShape_ == shape)
        job->reuse = &*zeroBlock_;
    // The first such block compressed gives its bytes to the rest.
    if (zeros && !zeroBlock_ && !keptJob_) {
        zeroBlockShape_ = shape;
        keptJob_ = job.get();
    }
    pipeline_.give(std::move(job));
    // Written as soon as the pipeline is full, so that the block filled
    // next can reuse this one's memory when only one is held (one thread,
    // or very wide rows).
    while (pipeline_.full())
        writeOldest();
}

void PngWriter::writeOldest()
{
    std::unique_ptr<png::BlockJob> job = pipeline_.takeOldest();
    const png::CompressedBlock& block = job->compressed();
    chunks_.imageData(block.bytes.data(), block.bytes.size());
    adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, block.adler, static_cast<z_off_t>(block.inflated)));
    if (job.get() == keptJob_) {
        zeroBlock_ = job->result;
        keptJob_ = nullptr;
    }
    pipeline_.recycle(std::move(job));
}

void PngWriter::commit()
{
    if (nextRow_ != height_)
        throw std::logic_error("a PNG file is committed with every row written");
    while (!pipeline_.empty())
        writeOldest();
    std::uint8_t trailer[4];
    storeBig32(trailer, adler_);
    chunks_.imageData(trailer, sizeof trailer);
    chunks_.flushImageData();
    chunks_.chunk("IEND", nullptr, 0);
    out_.commit();
}

}  // namespace

std::unique_ptr<PictureWriter> createPngWriter(const Destination& destination, int width, int height, unsigned workers)
{
    if (width <= 0 || height <= 0)
        throw Error(Fault::noPicture);
    // A file the window could open again: no more than it holds.
    requireWritableLimits("a PNG", 24, width, height);
    return std::make_unique<PngWriter>(destination, width, height, workers);
}

}  // namespace strview
