// SPDX-License-Identifier: MIT
#pragma once
// Rows from a reader to a picture, from a picture to a writer, and from a
// reader to a writer, a band at a time. The band is the only memory these
// take beyond the picture: a few hundred kilobytes, and at least one row.

#include "core/picture.h"
#include "formats/picture_reader.h"
#include "formats/picture_writer.h"

namespace strview {

// How colour is reduced on the way.
struct TransferOptions {
    // Error diffusion where 24-bit colour goes to the 15-bit form (core/dither.h);
    // off, each pixel takes the nearest level, so round trips stay exact.
    bool dither = false;
    // The next band is read on a thread of its own while the last one is
    // converted and written, for pictures of several bands whose rows are
    // larger than the writer's: where a second processor is free, reading
    // costs no time of its own.
    bool readAhead = false;
};

// Every row of the reader into a new picture of its form: Open Str, Open
// Bitmap and Open WAD. The rows go straight into the picture's memory.
Picture readWholePicture(PictureReader& reader);

// Every row of the picture into the writer, converted to its form, then
// commit(): Save as Str, Save as Bitmap, Save in WAD.
void writeWholePicture(const Picture& picture, PictureWriter& writer, const TransferOptions& options = {});

// Every row of the reader into the writer, then commit(): strconv. The
// bands go in the order that suits both (from the top down when dithering,
// where either side allows it); a sequential reader and a sequential writer
// of opposite orders (a PNG piped into a BMP on standard output) are the one
// case that holds the whole picture.
void transferPicture(PictureReader& reader, PictureWriter& writer, const TransferOptions& options = {});

// The pixels of every row of the reader that carry spare bits
// (PictureReader::countSpareBits), read a band of a few MiB at a time, never
// the whole picture at once; 0 for a reader whose rows carry none.
std::uint64_t countSpareBits(PictureReader& reader);

}  // namespace strview
