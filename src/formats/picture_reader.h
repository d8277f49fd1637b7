// SPDX-License-Identifier: MIT
#pragma once
// A picture file opened for reading: its header read and checked as a whole
// when the reader is made, before any pixel memory is taken, and its rows
// read a band at a time into memory the caller holds. Open Str, Open Bitmap
// and Open WAD read every band into the picture; strconv reads a band, hands
// it to a writer and reads the next, so its memory stays that of one band.

#include "core/byte_source.h"
#include "core/pixel_form.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace strview {

enum class RowOrder { topDown, bottomUp };

// Whether rows [top, top + count) lie within a picture of `height` rows.
constexpr bool rowsWithin(int top, int count, int height) noexcept
{
    return top >= 0 && count >= 0 && top <= height - count;
}

// Whether columns [left, left + count) lie within a picture `width` wide.
constexpr bool columnsWithin(int left, int count, int width) noexcept
{
    return rowsWithin(left, count, width);
}

// Every reader and writer checks the rows it is asked for: rows outside the
// picture are the caller's mistake, never a file's, and must not become a
// read or write at some other place.
inline void requireRowsWithin(int top, int count, int height)
{
    if (!rowsWithin(top, count, height))
        throw std::out_of_range("rows outside the picture");
}

// Where a picture's pixels lie in its file, for formats that store them as
// the picture holds them: row y starts at firstRow + y * rowStep (rowStep is
// negative where the file holds its rows from the bottom up), and pixel x
// lies x * bitsPerPixel / 8 bytes into it.
struct StoredPixels {
    std::uint64_t firstRow = 0;
    std::int64_t rowStep = 0;
    int bitsPerPixel = 0;

    // Within the picture the offsets stay far below 2^63: rows and widths are
    // capped (core/picture.h) and files are smaller than that.
    std::uint64_t at(int x, int y) const noexcept
    {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(firstRow) + rowStep * y +
                                          static_cast<std::int64_t>(x) * bitsPerPixel / 8);
    }
};

// Where the picture's block lies in a file that holds more than the picture
// (a WAD file): the number of table entries before it, its first byte and its
// size, all as the file's header says.
struct StoredBlock {
    std::uint32_t entryCount = 0;
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// What a reader found in the header.
struct PictureInfo {
    // Within the picture limits (core/picture.h): a header asking for more is
    // refused with "Out of system resources" before the reader exists.
    int width = 0;
    int height = 0;
    // The form the rows are read in, colour table included.
    PixelForm form;
    // Where each pixel's bytes lie in the file, for readers whose pixels lie
    // there as they are (STR, WAD, plain BMP); nothing otherwise.
    std::optional<StoredPixels> stored;
    // Where the picture lies among the rest of its file, for files that
    // hold more than it (WAD); nothing otherwise.
    std::optional<StoredBlock> block;
    // What a conversion drops or makes up, for the warnings of whoever
    // converts: bytes after the last whole row that no row takes (STR), and
    // rows that the pixel data stop before the end of (plain BMP; they read
    // as the format says).
    std::uint64_t strayBytes = 0;
    int missingRows = 0;
};

class PictureReader {
public:
    virtual ~PictureReader() = default;

    const PictureInfo& info() const noexcept { return info_; }

    // The order in which the rows come cheapest. Rows may be asked for in
    // any order unless sequentialOnly(); then each band must start where the
    // last one ended, in this order.
    virtual RowOrder order() const noexcept { return RowOrder::topDown; }
    virtual bool sequentialOnly() const noexcept { return false; }

    // Reads rows [top, top + count) of the picture into `rows`, the top one
    // first, `stride` bytes apart, each laid out as a picture's row of
    // info().form (paddedRowBytes bytes; the padding is written too). Pixels
    // the file does not hold read as the format says (black, or colour 0).
    virtual void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) = 0;

    // Some readers can also read part of each row, so that a row of millions
    // of pixels need never be held whole: columns [left, left + columns) of
    // rows [top, top + count), each laid out as a row of a picture `columns`
    // wide of info().form, padding written too. `left` is a multiple of 8,
    // so that a row of 1 or 4 bits a pixel starts on a byte. A reader that
    // finds each pixel where it lies in the file (plain BMP) reads only those
    // columns; one that decodes (run-length BMP) decodes the whole rows each
    // time and keeps those columns; others (PNG) read whole rows only.
    enum class ColumnReads { none, direct, decoded };
    virtual ColumnReads columnReads() const noexcept { return ColumnReads::none; }
    virtual void readColumns(int top, int count, int left, int columns, std::uint8_t* rows, std::size_t stride)
    {
        (void)top, (void)count, (void)left, (void)columns, (void)rows, (void)stride;
        throw std::logic_error("this reader reads whole rows only");
    }

    // Bits a file's pixels carry beyond their colour (bit 15 of an STR
    // file's words), which rows of another form cannot hold: whether this
    // reader's rows may carry any, and how many pixels of `count` rows it
    // read (each laid out as readRows() lays it) carry some.
    virtual bool hasSpareBits() const noexcept { return false; }
    virtual std::uint64_t countSpareBits(const std::uint8_t* rows, int count, std::size_t stride) const
    {
        (void)rows, (void)count, (void)stride;
        return 0;
    }

protected:
    PictureInfo info_;
};

// Opens a reader of another format on bytes that a file holds inside itself
// (a BMP file may hold a whole PNG file in place of its pixels). The registry
// hands one to the format that needs it, so that no format includes another.
using EmbeddedReaderOpener = std::unique_ptr<PictureReader> (*)(std::unique_ptr<ByteSource> source);

}  // namespace strview
