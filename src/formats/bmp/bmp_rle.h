// SPDX-License-Identifier: MIT
#pragma once
// Run-length compressed BMP pixels (4 and 8 bits, and the 24-bit coding of
// OS/2 2.x files), decoded into the 24-bit form a band of rows at a time.
#ifndef STRVIEW_BMP_INTERNAL
#error "internal to the BMP format; include formats/bmp/bmp_file.h"
#endif

#include "core/byte_source.h"
#include "formats/bmp/bmp_header.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace strview::bmp {

// The data draw the picture from the bottom row up, and their cursor never
// goes back to a lower row. So the state of the decoder (where it is in the
// data, and the cursor) at the first moment the cursor reaches a row is all
// a band from that row up needs: such states are kept as the decoder first
// passes them, every few rows, and a band is decoded from the last one below
// it until the cursor leaves the band. Bands read from the bottom up resume
// where the last one stopped, so together they cost one pass over the data;
// in any other order a band costs at most a few rows more. Memory stays a
// few kilobytes whatever size the header claims.
//
// Pixels the data never set (skipped by a jump or an early end of line, or
// left when the data stop short) take colour-table entry 0, the colour an
// index of zero would give; black when the table is empty. Runs that go past
// the right edge are cut off there, and data past the last row are ignored.
class RunLengthRows {
public:
    RunLengthRows(ByteSource& source, const Layout& layout);

    // Rows [top, top + count) of the picture, the top one first, `stride`
    // bytes apart, each a row of the 24-bit form with its padding.
    void read(int top, int count, std::uint8_t* rows, std::size_t stride);
    // The same, keeping only columns [left, left + columns) of each row:
    // the data are decoded as for whole rows, the rest of each row dropped.
    void read(int top, int count, std::uint8_t* rows, std::size_t stride, std::int64_t left, std::int64_t columns);

private:
    // The decoder between two commands of the data: x and y count from the
    // bottom-left corner, as the data do.
    struct Cursor {
        std::uint64_t offset = 0;
        std::int64_t x = 0;
        std::int64_t y = 0;
    };
    // The cursor at the first moment its y reached `row` or more.
    struct Checkpoint {
        std::int64_t row = 0;
        Cursor cursor;
    };
    // The rows [low, high) being drawn, counted from the bottom, and of
    // them the columns [left, left + columns).
    struct Band {
        std::uint8_t* rows;
        std::size_t stride;
        std::int64_t low;
        std::int64_t high;
        std::int64_t left;
        std::int64_t columns;
    };

    Checkpoint startFor(std::int64_t low) const;
    void decode(Cursor cursor, const Band& band);
    void fill(const Band& band) const;

    // The data read a byte at a time through a small buffer, up to the end of the source.
    class ByteStream {
    public:
        explicit ByteStream(ByteSource& source)
            : source_(source)
        {
        }
        void seek(std::uint64_t offset);
        std::uint64_t offset() const { return start_ + at_; }
        // False once the data have ended.
        bool get(std::uint8_t& byte)
        {
            if (at_ == length_ && !refill())
                return false;
            byte = buffer_[at_++];
            return true;
        }

    private:
        bool refill();

        ByteSource& source_;
        std::array<std::uint8_t, 16 * 1024> buffer_{};
        std::uint64_t start_ = 0;  // where buffer_[0] lies in the source
        std::size_t at_ = 0;
        std::size_t length_ = 0;
    };

    ByteStream data_;
    Coding coding_;
    std::int64_t width_;
    std::int64_t height_;
    std::vector<Bgr> palette_;
    // A checkpoint is kept each time the cursor passes a multiple of this many rows.
    std::int64_t checkpointRows_;
    std::vector<Checkpoint> checkpoints_;  // rows ascending; the first is the start of the data
    // Where the last band stopped: the next band up starts here.
    std::optional<Checkpoint> resume_;
    // The row the cursor was on when the data ended, once a band has found it:
    // no row above it is drawn.
    std::optional<std::int64_t> lastRow_;
};

}  // namespace strview::bmp
