// SPDX-License-Identifier: MIT
#pragma once
// WAD files: after a short table they hold one block of pixels, 256 a row,
// three bytes each in the order red, green, blue. The program reads that block
// as a picture and writes a picture back into it; nothing else in the file is
// read or changed.
//
//   offset 0        4 bytes   first word, never examined
//   offset 4        4 bytes   N, the number of 8-byte entries
//   offset 8        8 N       the entries, skipped
//   offset 8 + 8N   4 bytes   S, the size of the pixel block
//   offset 12 + 8N  S bytes   the pixel block: rows of 256 pixels, red, green, blue
//
// All integers are 32-bit little-endian and unsigned. Offsets are worked out
// in 64 bits: 8 + 8N is below 2^35 and a row count times 768 below 2^32, so
// no sum of them can wrap.

#include "core/byte_source.h"
#include "formats/picture_reader.h"
#include "formats/picture_writer.h"
#include "formats/sniffed.h"
#include "formats/stream_start.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace strview {

inline constexpr int kWadWidth = 256;
inline constexpr std::size_t kWadPixelBytes = 3;
inline constexpr std::size_t kWadRowBytes = kWadWidth * kWadPixelBytes;

// Where the pixel block lies, as the header says.
struct WadBlock {
    std::uint32_t entryCount = 0;  // N
    std::uint64_t offset = 0;      // first byte of the block: 12 + 8N
    std::uint32_t size = 0;        // S

    // Whole rows only: the S mod 768 bytes after the last of them form no row
    // and are neither read nor written.
    std::int64_t rows() const noexcept { return size / kWadRowBytes; }
    std::uint64_t wholeRowBytes() const noexcept { return static_cast<std::uint64_t>(rows()) * kWadRowBytes; }
};

// The block of a WAD file as a 256-wide picture of the 24-bit form, one row
// for every whole 768 bytes of the block. Rows come in any order, each band
// read straight into place and its red and blue exchanged there.
class WadReader final : public PictureReader {
public:
    // Walks the header and checks, before any pixel memory is taken, that the
    // header and the block's whole rows are in the bytes ("Read beyond end of
    // file") and that the picture is within the picture limits ("Out of
    // system resources").
    explicit WadReader(std::unique_ptr<ByteSource> source);
    // A block found already (the bytes may be the block alone): its whole
    // rows must lie in the bytes ("Read beyond end of file").
    WadReader(std::unique_ptr<ByteSource> source, const WadBlock& block);

    // The header's figures, for describing the file.
    const WadBlock& block() const noexcept { return block_; }

    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override;

private:
    void describe(const WadBlock& block);

    std::unique_ptr<ByteSource> source_;
    WadBlock block_;
};

// A table that walks to a block of whole rows ending exactly at the end of
// the bytes: yes; a table inside the bytes whose block is not: begins; a
// table that runs past the end: no.
Sniffed sniffWad(ByteSource& source);

std::unique_ptr<WadReader> openWadReader(std::unique_ptr<ByteSource> source);

// The table walked as a stream's bytes pass, the entries skipped and never
// held: then the block's rows, 768 bytes each, from 12 + 8N on.
std::unique_ptr<StreamStart> startWadStream();
// Opens the file for reading only, so files on read-only media open too.
std::unique_ptr<WadReader> openWadReader(const std::filesystem::path& path);

// Save in WAD: a picture of width x height pixels into the block of an
// existing WAD file, which is neither created nor emptied. Refused, with the
// file untouched: a missing file ("File not found"), one that can't be
// written ("File access denied"), a header or a block's whole rows that run
// past the end ("Read beyond end of file", as Open WAD says), and a picture
// that is not 256 pixels wide and as many rows high as the block holds (a
// message naming both sizes).
//
// All or nothing: the new file is built beside the old one (the bytes before
// the block and after its whole rows copied from it, the rows written as the
// bands come) and takes the old one's place only at commit(), so a failure or
// a crash at any moment leaves the old file or the new one, never a mixture.
// The file keeps its length and every byte outside the block's whole rows.
// A link is written through; a hard link to the file keeps the old bytes.
// The writer holds the file's turn (core/write_turn.h) from before it reads
// the table until it is gone: a caller that read the file before it holds
// the turn from then.
//
// With `keepRowsNotWritten`, rows that no band writes keep their old bytes
// (texture pages put back one or a few at a time: the writer is given only
// their rows), and commit() takes whatever came.
std::unique_ptr<PictureWriter> createWadWriter(const std::filesystem::path& path, int width, int height,
                                               bool keepRowsNotWritten = false);

}  // namespace strview
