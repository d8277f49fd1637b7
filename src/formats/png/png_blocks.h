// SPDX-License-Identifier: MIT
#pragma once
#ifndef STRVIEW_PNG_INTERNAL
#error "internal to the PNG format; include formats/png/png_file.h"
#endif
// The image data of a PNG file as independent blocks of rows: each block's
// rows are filtered and deflated on their own, ending on a byte boundary
// (a full flush), so that blocks can be compressed on several threads at
// once and their bytes laid end to end after one zlib header make one zlib
// stream. The checksum of the whole is combined from the blocks' own.
//
// A block's bytes depend only on its rows and the row above it, never on
// the thread or the order it was compressed in: one thread and many write
// the same file.

#include "formats/png/run_deflater.h"

#include <cstddef>
#include <cstdint>
#include <vector>
#include <zlib.h>

namespace strview::png {

// The eight bytes every PNG file starts with.
inline constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The five row filters of PNG, by their number in the file.
enum class Filter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// A set of filters to choose from, one bit per Filter; each row takes the
// one whose bytes look smallest.
using FilterSet = unsigned;
constexpr FilterSet filterBit(Filter f)
{
    return 1u << static_cast<unsigned>(f);
}

// How a row's filtered bytes are judged: by the sum of their magnitudes as
// signed bytes (the usual guess), or by the bits a code fitted to the row's
// own byte counts would take (its entropy: what run-length and Huffman
// coding get close to).
enum class FilterJudge { magnitudes, entropy };

// What deflates the filtered rows: zlib, at its level with its strategy, or
// this program's own run-length deflate (RunDeflater), which makes what
// zlib's run-length strategy makes, faster.
enum class Deflate { zlib, runs };

struct Compression {
    int level = 0;
    int strategy = Z_DEFAULT_STRATEGY;
    FilterSet filters = 0;
    FilterJudge judge = FilterJudge::magnitudes;
    int memLevel = 8;  // zlib's: 9 holds twice the symbols in a block
    // With None, Sub and Up judged by entropy, the bytes counted: every
    // entropyStep-th (1: all; a step prime to 3 samples each channel alike).
    std::size_t entropyStep = 1;
    // Rows judged: every one (1), or every second, the row between taking
    // the filter of the row above (2), and so on.
    int rowsPerJudgement = 1;
    Deflate deflate = Deflate::zlib;
};

// What saving uses, chosen by measuring smooth and noisy pictures (the
// README's PNG figures; bench/png.sh).
Compression savingCompression();

// The two bytes a zlib stream starts with, for that level.
std::uint16_t zlibHeader(int level);

// One block's compressed bytes and what its checksum needs.
struct CompressedBlock {
    std::vector<std::uint8_t> bytes;
    std::uint32_t adler = 1;     // Adler-32 of its filtered rows
    std::uint64_t inflated = 0;  // their length
};

// Filters and deflates blocks; one per thread, its memory reused from
// block to block.
class BlockCompressor {
public:
    BlockCompressor(const Compression& compression, std::size_t pixelBytes);
    ~BlockCompressor();
    BlockCompressor(const BlockCompressor&) = delete;
    BlockCompressor& operator=(const BlockCompressor&) = delete;

    // `count` rows of `pixelBytes` bytes each, `stride` apart, in blue,
    // green, red order; `above` is the row above the first one in the same
    // order, or null for the picture's first row. `last`: the block that
    // ends the stream.
    void compress(const std::uint8_t* above, const std::uint8_t* rows, std::size_t stride, int count, bool last,
                  CompressedBlock& out);

    // A piece of one row, for rows too wide to hold whole a few times over:
    // its `n` bytes from byte `start` of the row (a whole pixel), filtered
    // as `filter`, preceded by the filter's byte when `start` is 0. `row`
    // and `above` (null: zeros) point `start` bytes into their rows, which
    // must hold the pixel before it too (the filters' left neighbour).
    void compressPiece(Filter filter, const std::uint8_t* above, const std::uint8_t* row, std::size_t start,
                       std::size_t n, bool last, CompressedBlock& out);

private:
    void deflateBlock(const std::uint8_t* data, std::size_t n, bool last, CompressedBlock& out);
    void filterRow(const std::uint8_t* above, const std::uint8_t* row, std::uint8_t* out);
    double entropyOf(const std::uint8_t* bytes);
    Filter leastEntropyOfThree(const std::uint8_t* above, const std::uint8_t* row);

    Compression compression_;
    std::size_t pixelBytes_;
    z_stream stream_{};                   // with Deflate::zlib
    RunDeflater runs_;                    // with Deflate::runs
    std::vector<std::uint8_t> zeros_;     // the row above the picture's first
    std::vector<std::uint8_t> trial_;     // a filter's bytes while another is kept
    std::vector<std::uint8_t> filtered_;  // the block's filtered rows
    Filter lastChoice_ = Filter::none;    // of the row judged last
    int rowsSinceJudgement_ = 0;
    // c * log2(c) for the counts c a row can have, in 65,536ths of a bit:
    // whole numbers, so that sums of them don't wait on each other.
    std::vector<std::int64_t> countBits_;
};

}  // namespace strview::png
