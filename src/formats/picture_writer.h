// SPDX-License-Identifier: MIT
#pragma once
// A picture file being written: made with the picture's size, it takes the
// rows a band at a time, in the writer's own form, and puts the file in place
// only at commit(). A writer dropped without commit() leaves every file as it
// was (ReplacingFile's temporary file, or for the WAD block its own safe write).

#include "core/pixel_form.h"
#include "formats/picture_reader.h"

#include <cstddef>
#include <cstdint>

namespace strview {

// Where the caller puts the rows of one band: row i of the band (counted from
// the band's top) starts at first + i * step; step may be negative, so that a
// file whose rows go from the bottom up gets a band it can write in one go.
struct RowSpan {
    std::uint8_t* first = nullptr;
    std::ptrdiff_t step = 0;
    std::uint8_t* row(int i) const noexcept { return first + step * i; }
};

class PictureWriter {
public:
    virtual ~PictureWriter() = default;

    // The form and width the rows are taken in; rows of another form are
    // converted to it, wider ones cut and narrower ones filled with fill().
    virtual const PixelForm& form() const noexcept = 0;
    virtual int width() const noexcept = 0;
    virtual int height() const noexcept = 0;
    virtual std::uint8_t fill() const noexcept { return 0; }

    // The order the file holds its rows in. A writer that isn't
    // sequentialOnly() takes bands in any order (a file written at
    // positions); one that is (a pipe) takes them in this order.
    virtual RowOrder order() const noexcept { return RowOrder::topDown; }
    virtual bool sequentialOnly() const noexcept { return false; }

    // Memory for rows [top, top + count), each of rowBytes(form(), width())
    // bytes (the row's padding is the writer's), valid until writeBand().
    virtual RowSpan band(int top, int count) = 0;
    // Writes the band the last band() gave.
    virtual void writeBand() = 0;

    // Rows that are already in the writer's form and width, laid out as a
    // picture's rows: writers whose file rows are exactly that (STR) write
    // them straight out and return true; the others return false and take
    // them through band() like any rows.
    virtual bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride)
    {
        (void)top, (void)count, (void)rows, (void)stride;
        return false;
    }

    // Rows too long to hold whole a few times over go in pieces: memory for
    // columns [left, left + columns) of row y, in form() (the row's padding
    // is the writer's), valid until writePiece(). A row's pieces come left to
    // right and cover it; rows come as bands would. By default the pieces
    // gather in a band of one row, written once the row is whole: writers of
    // short rows need nothing more.
    virtual std::uint8_t* piece(int y, int left, int columns);
    virtual void writePiece();

    // Everything written: the file takes its place.
    virtual void commit() = 0;

private:
    std::uint8_t* pieceRow_ = nullptr;  // the band of one row the pieces gather in
    int pieceEnd_ = 0;                  // the column after the last piece given
};

}  // namespace strview
