#pragma once
// A picture file opened for reading: its header read and checked as a whole
// when the reader is made, before any pixel memory is taken, and its rows
// read a band at a time into memory the caller holds. Open Str, Open Bitmap
// and Open WAD read every band into the picture; strconv reads a band, hands
// it to a writer and reads the next, so its memory stays that of one band.

#include "core/pixel_form.h"

#include <cstddef>
#include <cstdint>

namespace strview {

enum class RowOrder { topDown, bottomUp };

// What a reader found in the header.
struct PictureInfo {
    // Within the picture limits (core/picture.h): a header asking for more is
    // refused with "Out of system resources" before the reader exists.
    int width = 0;
    int height = 0;
    // The form the rows are read in, colour table included.
    PixelForm form;
    // Where the pixels start in the file, for readers whose pixels lie there
    // as they are (STR, WAD, plain BMP); 0 otherwise.
    std::uint64_t pixelOffset = 0;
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

protected:
    PictureInfo info_;
};

}  // namespace strview
