// SPDX-License-Identifier: MIT
#include "formats/png/png_blocks.h"

#include "core/pixel_rows.h"
#include "formats/png/adler32.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace strview::png {

namespace {

constexpr std::size_t kBytesPerPixel = 3;
// Counts up to this many bytes have their c * log2(c) in a table; rows
// longer than that (over 21,845 pixels) work out the larger ones.
constexpr std::size_t kCountTable = 64 * 1024;
// zlib is given a block's bytes this many at a time, each piece ended by a
// full flush, which starts its window afresh: within 64 KiB less a match it
// never moves the window down and rewrites its hash tables (64 K entries at
// memory level 9, and 32 K more, each 32 KiB from there on), which its
// run-length matching never reads: 20 % of the instructions of a PNG encode.
constexpr std::size_t kDeflatedPiece = 65000;

// c * log2(c) in 65,536ths of a bit.
std::int64_t bitsOfCount(std::size_t c)
{
    return c == 0 ? 0 : std::llround(static_cast<double>(c) * std::log2(static_cast<double>(c)) * 65536.0);
}

int paeth(int left, int up, int upLeft)
{
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left);
    const int pb = std::abs(p - up);
    const int pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc)
        return left;
    return pb <= pc ? up : upLeft;
}

// The row filtered as `filter` says into `out`; returns the sum of the
// filtered bytes' magnitudes (as signed bytes), the usual guess at how well
// a row will compress.
// Without `kCost` only the filtering is done, which the compiler vectorises.
template <bool kCost = true>
std::uint64_t applyFilter(Filter filter, const std::uint8_t* above, const std::uint8_t* row, std::size_t n,
                          std::uint8_t* out)
{
    const auto magnitude = [](std::uint8_t v) { return kCost ? static_cast<unsigned>(v < 128 ? v : 256 - v) : 0u; };
    std::uint64_t cost = 0;
    switch (filter) {
    case Filter::none:
        for (std::size_t i = 0; i < n; ++i)
            cost += magnitude(out[i] = row[i]);
        break;
    case Filter::sub:
        for (std::size_t i = 0; i < kBytesPerPixel && i < n; ++i)
            cost += magnitude(out[i] = row[i]);
        for (std::size_t i = kBytesPerPixel; i < n; ++i)
            cost += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - row[i - kBytesPerPixel]));
        break;
    case Filter::up:
        for (std::size_t i = 0; i < n; ++i)
            cost += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - above[i]));
        break;
    case Filter::average:
        for (std::size_t i = 0; i < kBytesPerPixel && i < n; ++i)
            cost += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - (above[i] >> 1)));
        for (std::size_t i = kBytesPerPixel; i < n; ++i)
            cost += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - ((row[i - kBytesPerPixel] + above[i]) >> 1)));
        break;
    case Filter::paeth:
        for (std::size_t i = 0; i < kBytesPerPixel && i < n; ++i)
            cost += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - above[i]));
        for (std::size_t i = kBytesPerPixel; i < n; ++i)
            cost += magnitude(out[i] = static_cast<std::uint8_t>(
                                  row[i] - paeth(row[i - kBytesPerPixel], above[i], above[i - kBytesPerPixel])));
        break;
    }
    return cost;
}

// A pixel's blue and red bytes exchanged, in place: filters work on each
// channel alone, so rows filtered as they come (blue first) and exchanged
// after are the file's rows (red first) filtered.
void swapRedBlue(std::uint8_t* p, std::size_t n)
{
    rowConversions().swapRedBlue(p, p, n / kBytesPerPixel);
}

}  // namespace

Compression savingCompression()
{
    // Measured on 640 x 20,000 pictures (bench/png_bench.cpp, one thread):
    // zlib's run-length matching, after the filter (None, Sub or Up) whose
    // bytes have the least entropy in that row, makes a smooth picture 22 %
    // smaller than level 2's full matching after Sub or Up by magnitudes did
    // (10.41 against 13.36 MB) and a random one 16 % smaller (24.23 against
    // 28.92 MB; unfiltered, its bytes take 32 values only), in 0.4 to 1.15
    // times the time. Judged by magnitudes, random rows go to Sub or Up and
    // come out 15 % larger; Paeth, Average and levels 3 and up (1.5 to 7
    // times slower) gain nothing or little.
    // The entropy of every second byte picks nearly always the filter that
    // all bytes' would, for half the counting; with zlib's larger blocks of
    // symbols (memory level 9: fewer, better fitted codes) the files come
    // out smaller than with every byte counted at level 8. Every fourth
    // byte counted is a little faster, but with zlib's pieces (their full
    // flushes cost 9 KB on a smooth 640 x 20,000 picture) it would make
    // that picture larger than it was (bench/png.sh and
    // bench/at-the-limit.sh).
    // Judging every fourth row, the three between taking its filter, makes
    // the files 0.04 % larger (smooth 10,402,265 against 10,398,471 bytes,
    // a plasma 21,983,794 against 21,975,978, random the same) for 5 % less
    // time: zlib was then nearly nine tenths of an encode.
    // The program's own run-length deflate makes the same matches as zlib's
    // in a quarter of its time, and the files a little smaller (its blocks
    // go on past zlib's 65,000-byte pieces: smooth 10,393,113 bytes), where
    // libdeflate can't end a piece without ending the stream and ISA-L's
    // igzip, four times as fast, made the smooth one 24 % larger.
    return {2,
            Z_RLE,
            filterBit(Filter::none) | filterBit(Filter::sub) | filterBit(Filter::up),
            FilterJudge::entropy,
            9,
            2,
            4,
            Deflate::runs};
}

std::uint16_t zlibHeader(int level)
{
    // As zlib writes it: deflate with a 32 KiB window, and the level in two bits.
    const unsigned levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (Z_DEFLATED + (7 << 4)) << 8 | levelFlags << 6;
    header += 31 - header % 31;
    return static_cast<std::uint16_t>(header);
}

BlockCompressor::BlockCompressor(const Compression& compression, std::size_t pixelBytes)
    : compression_(compression),
      pixelBytes_(pixelBytes)
{
    if (compression.judge == FilterJudge::entropy) {
        countBits_.resize(std::min(pixelBytes, kCountTable) + 1);
        for (std::size_t c = 1; c < countBits_.size(); ++c)
            countBits_[c] = bitsOfCount(c);
    }
    if (compression.deflate == Deflate::runs)
        return;
    // A raw deflate stream: the zlib header and checksum are the whole
    // stream's, written once around the blocks.
    switch (deflateInit2(&stream_, compression.level, Z_DEFLATED, -15, compression.memLevel, compression.strategy)) {
    case Z_OK: break;
    case Z_MEM_ERROR: throw std::bad_alloc();
    default: throw std::logic_error("the PNG compression settings are not zlib's");
    }
}

BlockCompressor::~BlockCompressor()
{
    if (compression_.deflate == Deflate::zlib)
        deflateEnd(&stream_);
}

double BlockCompressor::entropyOf(const std::uint8_t* bytes)
{
    std::uint32_t counts[256] = {};
    for (std::size_t i = 0; i < pixelBytes_; ++i)
        ++counts[bytes[i]];
    // n log2 n - sum c log2 c: the bits of the row's bytes, each coded in
    // log2(n / c) bits.
    const auto countBits = [&](std::size_t c) { return c < countBits_.size() ? countBits_[c] : bitsOfCount(c); };
    std::int64_t bits = countBits(pixelBytes_);
    for (const std::uint32_t c : counts)
        bits -= countBits(c);
    return static_cast<double>(bits);
}

Filter BlockCompressor::leastEntropyOfThree(const std::uint8_t* above, const std::uint8_t* row)
{
    // The byte counts of None, Sub and Up at once, of every entropyStep-th
    // byte only (a step prime to 3, so every channel is sampled alike).
    // Samples go in turn to two sets of counts, summed at the end: in a
    // smooth row most Sub and Up bytes are alike, and a count raised right
    // after itself waits for its own last store.
    std::uint32_t counts[2][3][256] = {};
    const std::size_t n = pixelBytes_;
    const std::size_t step = std::max<std::size_t>(compression_.entropyStep, 1);
    const auto count = [&](std::uint32_t(&set)[3][256], std::size_t i, std::uint8_t left) {
        ++set[0][row[i]];
        ++set[1][static_cast<std::uint8_t>(row[i] - left)];
        ++set[2][static_cast<std::uint8_t>(row[i] - above[i])];
    };
    std::size_t i = 0;
    // The first pixel's Sub is its bytes as they are (no pixel on its left).
    for (; i < n && i < kBytesPerPixel; i += step)
        count(counts[0], i, 0);
    for (; i + step < n; i += 2 * step) {
        count(counts[0], i, row[i - kBytesPerPixel]);
        count(counts[1], i + step, row[i + step - kBytesPerPixel]);
    }
    for (; i < n; i += step)
        count(counts[0], i, row[i - kBytesPerPixel]);
    // A row's bits are n log2 n less the sum of c log2 c over its counts,
    // n the same for all three: the largest sum wins. The three are summed
    // side by side; of equal ones the first: None, then Sub.
    std::int64_t sums[3] = {};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned f = 0; f < 3; ++f)
            sums[f] += countBits_[counts[0][f][v] + counts[1][f][v]];
    unsigned best = 0;
    for (unsigned f = 1; f < 3; ++f)
        if (sums[f] > sums[best])
            best = f;
    return static_cast<Filter>(best);
}

void BlockCompressor::filterRow(const std::uint8_t* above, const std::uint8_t* row, std::uint8_t* out)
{
    constexpr FilterSet kThree = filterBit(Filter::none) | filterBit(Filter::sub) | filterBit(Filter::up);
    if (compression_.judge == FilterJudge::entropy && compression_.filters == kThree &&
        pixelBytes_ < countBits_.size()) {
        // Each block starts judging afresh (compress()): blocks are
        // compressed on several threads, each by its own compressor.
        if (rowsSinceJudgement_ == 0)
            lastChoice_ = leastEntropyOfThree(above, row);
        if (++rowsSinceJudgement_ >= compression_.rowsPerJudgement)
            rowsSinceJudgement_ = 0;
        const Filter filter = lastChoice_;
        out[0] = static_cast<std::uint8_t>(filter);
        applyFilter<false>(filter, above, row, pixelBytes_, out + 1);
        return;
    }
    // out[0] is the row's filter; its bytes follow. Each filter in the set
    // is tried into trial_, and the best so far is kept in out.
    trial_.resize(pixelBytes_);
    const bool byEntropy = compression_.judge == FilterJudge::entropy;
    double best = std::numeric_limits<double>::infinity();
    for (unsigned f = 0; f < 5; ++f) {
        if (!(compression_.filters & (1u << f)))
            continue;
        const auto filter = static_cast<Filter>(f);
        if (best == std::numeric_limits<double>::infinity()) {
            const auto magnitudes = applyFilter(filter, above, row, pixelBytes_, out + 1);
            best = byEntropy ? entropyOf(out + 1) : static_cast<double>(magnitudes);
            out[0] = static_cast<std::uint8_t>(f);
            continue;
        }
        const auto magnitudes = applyFilter(filter, above, row, pixelBytes_, trial_.data());
        const double cost = byEntropy ? entropyOf(trial_.data()) : static_cast<double>(magnitudes);
        if (cost < best) {
            best = cost;
            out[0] = static_cast<std::uint8_t>(f);
            std::memcpy(out + 1, trial_.data(), pixelBytes_);
        }
    }
}

void BlockCompressor::compress(const std::uint8_t* above, const std::uint8_t* rows, std::size_t stride, int count,
                               bool last, CompressedBlock& out)
{
    const std::size_t lineBytes = 1 + pixelBytes_;
    const std::size_t inflated = lineBytes * static_cast<std::size_t>(count);
    filtered_.resize(inflated);
    // The picture's first row has a row of zeros above it.
    if (!above) {
        zeros_.resize(pixelBytes_);
        above = zeros_.data();
    }
    rowsSinceJudgement_ = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* row = rows + stride * static_cast<std::size_t>(i);
        std::uint8_t* line = filtered_.data() + lineBytes * static_cast<std::size_t>(i);
        filterRow(above, row, line);
        swapRedBlue(line + 1, pixelBytes_);
        above = row;
    }
    deflateBlock(filtered_.data(), inflated, last, out);
}

void BlockCompressor::compressPiece(Filter filter, const std::uint8_t* above, const std::uint8_t* row,
                                    std::size_t start, std::size_t n, bool last, CompressedBlock& out)
{
    // Filtered with the pixel before the piece (whose bytes are dropped),
    // after a byte for the filter's number (kept only at the row's start).
    const std::size_t back = start == 0 ? 0 : kBytesPerPixel;
    filtered_.resize(1 + back + n);
    if (!above) {
        if (zeros_.size() < back + n)
            zeros_.resize(back + n);
        above = zeros_.data() + back;
    }
    applyFilter<false>(filter, above - back, row - back, back + n, filtered_.data() + 1);
    std::uint8_t* piece = filtered_.data() + 1 + back;
    swapRedBlue(piece, n);
    if (start == 0) {
        filtered_[0] = static_cast<std::uint8_t>(filter);
        deflateBlock(filtered_.data(), 1 + n, last, out);
    } else {
        deflateBlock(piece, n, last, out);
    }
}

void BlockCompressor::deflateBlock(const std::uint8_t* data, std::size_t inflated, bool last, CompressedBlock& out)
{
    out.inflated = inflated;
    out.adler = adler32(1, data, inflated);
    if (compression_.deflate == Deflate::runs) {
        out.bytes.clear();
        runs_.deflate(data, inflated, last, out.bytes);
        return;
    }

    if (deflateReset(&stream_) != Z_OK)
        throw std::logic_error("zlib refused to start a block");
    // Room for the block whatever its rows; a full flush adds an empty
    // stored block after it (a few bytes), as does each piece's.
    // A block is far below 4 GiB: it fits the uLong of a 32-bit long too (Windows).
    out.bytes.resize(deflateBound(&stream_, static_cast<uLong>(inflated)) + 16 + 8 * (inflated / kDeflatedPiece));
    stream_.next_out = out.bytes.data();
    stream_.avail_out = static_cast<uInt>(out.bytes.size());
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(kDeflatedPiece, inflated - done);
        const bool end = last && done + n == inflated;
        stream_.next_in = const_cast<std::uint8_t*>(data + done);  // (zlib reads it only)
        stream_.avail_in = static_cast<uInt>(n);
        const int result = deflate(&stream_, end ? Z_FINISH : Z_FULL_FLUSH);
        if ((end && result != Z_STREAM_END) || (!end && (result != Z_OK || stream_.avail_out == 0)) ||
            stream_.avail_in != 0)
            throw std::logic_error("zlib did not compress a block in the room it said it needs");
        done += n;
    } while (done < inflated);
    out.bytes.resize(out.bytes.size() - stream_.avail_out);
}

}  // namespace strview::png
