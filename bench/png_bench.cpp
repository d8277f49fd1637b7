// SPDX-License-Identifier: MIT
// How the PNG writer's compression level, strategy and row filters trade
// size for time, on a smooth picture and on random words (bench/png.sh
// makes the same pictures as files): the figures that chose
// png::savingCompression(). One thread; bytes are the file's image data.
// Run: build/release/bench/strview_bench --benchmark_filter=PngBlocks
#include "bench_pictures.h"
#include "core/draw.h"
#include "formats/png/png_blocks.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace strview;
using png::Filter;
using png::filterBit;

constexpr int kWidth = 640;
constexpr int kHeight = 20000;
constexpr int kBlockRows = 273;  // as the writer's 512 KiB blocks of 640-wide rows

// The picture as the writer takes it: 24-bit rows, blue first.
const std::vector<std::uint8_t>& pictureRows(bool smooth)
{
    static const auto make = [](bool isSmooth) {
        Picture words = Picture::blank(PixelForm::rgb15(), kWidth, kHeight);
        std::mt19937 random(12345);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const auto word = isSmooth ? bench::smoothWord(x, y) : static_cast<std::uint16_t>(random());
                words.mutableRow(y)[2 * x] = static_cast<std::uint8_t>(word);
                words.mutableRow(y)[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
            }
        std::vector<std::uint8_t> rows(3 * std::size_t{kWidth} * kHeight);
        std::vector<Bgr> colours(kWidth);
        for (int y = 0; y < kHeight; ++y) {
            decodeRow(words.form(), words.row(y), 0, kWidth, colours.data());
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = rows.data() + (std::size_t{kWidth} * y + x) * 3;
                p[0] = colours[x].b, p[1] = colours[x].g, p[2] = colours[x].r;
            }
        }
        return rows;
    };
    static const std::vector<std::uint8_t> smoothRows = make(true), randomRows = make(false);
    return smooth ? smoothRows : randomRows;
}

constexpr png::FilterSet kFilterSets[] = {
    filterBit(Filter::none),
    filterBit(Filter::sub),
    filterBit(Filter::up),
    filterBit(Filter::sub) | filterBit(Filter::up),
    filterBit(Filter::paeth),
    filterBit(Filter::sub) | filterBit(Filter::up) | filterBit(Filter::paeth),
    0x1F,
    filterBit(Filter::none) | filterBit(Filter::sub) | filterBit(Filter::up),
};
constexpr const char* kFilterNames[] = {"none", "sub", "up", "sub+up", "paeth", "sub+up+paeth", "all", "none+sub+up"};

// The picture compressed block by block as the writer does, one thread;
// its bytes counted.
void compressPicture(benchmark::State& state, const png::Compression& compression,
                     const std::vector<std::uint8_t>& rows)
{
    png::BlockCompressor compressor(compression, 3 * kWidth);
    png::CompressedBlock block;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int top = 0; top < kHeight; top += kBlockRows) {
            const int count = std::min(kBlockRows, kHeight - top);
            const std::uint8_t* first = rows.data() + std::size_t{3 * kWidth} * top;
            compressor.compress(top == 0 ? nullptr : first - 3 * kWidth, first, 3 * kWidth, count,
                                top + count == kHeight, block);
            bytes += block.bytes.size();
        }
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
}

// Arguments: smooth (1) or random (0), zlib level, filter set, Z_RLE (1) or
// not, rows judged by entropy (1) or by the sum of magnitudes (0).
void PngBlocks(benchmark::State& state)
{
    const png::Compression compression{static_cast<int>(state.range(1)),
                                       state.range(3) == 1 ? Z_RLE : Z_DEFAULT_STRATEGY, kFilterSets[state.range(2)],
                                       state.range(4) == 1 ? png::FilterJudge::entropy : png::FilterJudge::magnitudes};
    compressPicture(state, compression, pictureRows(state.range(0) == 1));
    state.SetLabel(std::string(state.range(0) == 1 ? "smooth" : "random") + " level " + std::to_string(state.range(1)) +
                   (state.range(3) ? " rle " : " ") + kFilterNames[state.range(2)] +
                   (state.range(4) ? " by entropy" : ""));
}

// What saving uses, its rows deflated by zlib's run-length strategy (0) or
// by the program's own (1). Arguments: smooth (1) or random (0), deflate.
void PngSaving(benchmark::State& state)
{
    png::Compression compression = png::savingCompression();
    compression.deflate = state.range(1) == 1 ? png::Deflate::runs : png::Deflate::zlib;
    compressPicture(state, compression, pictureRows(state.range(0) == 1));
    state.SetLabel(std::string(state.range(0) == 1 ? "smooth" : "random") +
                   (state.range(1) == 1 ? " own run-length deflate" : " zlib's run-length strategy"));
}
BENCHMARK(PngSaving)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

void pngBlocksArguments(benchmark::internal::Benchmark* b)
{
    for (int smooth : {1, 0}) {
        for (int level : {1, 2, 3, 4, 6})
            for (int filters = 0; filters < 7; ++filters)
                b->Args({smooth, level, filters, 0, 0});
        for (int filters = 0; filters < 8; ++filters)
            b->Args({smooth, 2, filters, 1, 0});
        // Judged by entropy: where a choice is made.
        for (int filters : {3, 5, 6, 7}) {
            b->Args({smooth, 2, filters, 1, 1});
            b->Args({smooth, 2, filters, 0, 1});
        }
    }
}
BENCHMARK(PngBlocks)->Apply(pngBlocksArguments)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
