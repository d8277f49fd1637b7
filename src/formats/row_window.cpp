// SPDX-License-Identifier: MIT
#include "formats/row_window.h"

#include <stdexcept>

namespace strview {

namespace {

// Presents a run of rows in a larger picture as a picture of its own, once for reading and once
// for writing. Both classes check a row range against the window's own height, then add first_ and
// pass the call to the whole, so no pixels are held here. The reader owns its whole and answers
// with an adjusted copy of its info; the writer only borrows its whole. Writing goes band(),
// writeBand(), then commit(), or through writeRowsAsTheyAre() where the whole accepts the rows
// directly.
class RowWindowReader final : public PictureReader {
public:
    RowWindowReader(std::unique_ptr<PictureReader> whole, int first, int count)
        : whole_(std::move(whole)),
          first_(first)
    {
        if (whole_->sequentialOnly())
            throw std::logic_error("a window of rows needs a reader that reads its rows in any order");
        // Checked against the whole's height, before info_.height becomes the window's.
        requireRowsWithin(first, count, whole_->info().height);
        info_ = whole_->info();
        info_.height = count;
        // Moves the place of row 0 down by `first` rows: with firstRow 0 and a rowStep of 1280, a
        // window from row 256 starts at byte 327680. The sum is signed because rowStep is.
        if (info_.stored)
            info_.stored->firstRow = static_cast<std::uint64_t>(static_cast<std::int64_t>(info_.stored->firstRow) +
                                                                info_.stored->rowStep * first);
        // What the whole file holds or lacks beyond its rows is not this part's.
        info_.strayBytes = 0;
        info_.missingRows = 0;
    }

    RowOrder order() const noexcept override { return whole_->order(); }

    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override
    {
        // The limit is the window's height, so a row below the window is refused even where the
        // whole has it.
        requireRowsWithin(top, count, info_.height);
        whole_->readRows(first_ + top, count, rows, stride);
    }

    ColumnReads columnReads() const noexcept override { return whole_->columnReads(); }
    void readColumns(int top, int count, int left, int columns, std::uint8_t* rows, std::size_t stride) override
    {
        requireRowsWithin(top, count, info_.height);
        whole_->readColumns(first_ + top, count, left, columns, rows, stride);
    }

private:
    std::unique_ptr<PictureReader> whole_;
    int first_;
};

class RowWindowWriter final : public PictureWriter {
public:
    RowWindowWriter(PictureWriter& whole, int first, int count)
        : whole_(whole),
          first_(first),
          count_(count)
    {
        if (whole_.sequentialOnly())
            throw std::logic_error("a window of rows needs a writer that takes its rows in any order");
        requireRowsWithin(first, count, whole_.height());
    }

    const PixelForm& form() const noexcept override { return whole_.form(); }
    int width() const noexcept override { return whole_.width(); }
    int height() const noexcept override { return count_; }
    std::uint8_t fill() const noexcept override { return whole_.fill(); }
    RowOrder order() const noexcept override { return whole_.order(); }

    RowSpan band(int top, int count) override
    {
        requireRowsWithin(top, count, count_);
        // Remembered until writeBand(), which is not told how many rows the band has.
        rowsGiven_ = count;
        return whole_.band(first_ + top, count);
    }

    void writeBand() override
    {
        whole_.writeBand();
        // Counted only after the whole has taken the band: if writeBand() throws there, the rows
        // stay uncounted.
        rowsWritten_ += rowsGiven_;
        rowsGiven_ = 0;
    }

    bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride) override
    {
        requireRowsWithin(top, count, count_);
        // On false nothing is counted, since the caller then sends the same rows through band()
        // and writeBand().
        if (!whole_.writeRowsAsTheyAre(first_ + top, count, rows, stride))
            return false;
        rowsWritten_ += count;
        return true;
    }

    void commit() override
    {
        if (rowsWritten_ < count_)
            throw std::logic_error("a window of rows committed before all its rows were written");
    }

private:
    PictureWriter& whole_;
    int first_;
    int count_;
    int rowsGiven_ = 0;
    std::int64_t rowsWritten_ = 0;
};

}  // namespace

std::unique_ptr<PictureReader> readRowWindow(std::unique_ptr<PictureReader> whole, int first, int count)
{
    return std::make_unique<RowWindowReader>(std::move(whole), first, count);
}

std::unique_ptr<PictureWriter> writeRowWindow(PictureWriter& whole, int first, int count)
{
    return std::make_unique<RowWindowWriter>(whole, first, count);
}

}  // namespace strview
