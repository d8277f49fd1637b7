// SPDX-License-Identifier: MIT
// Speed of Open Bitmap and Save as Bitmap, in megabytes of BMP file a second.
// Registered beside the other benchmarks of strview_bench, whose main runs them.
#include "core/draw.h"
#include "draw_onto.h"
#include "formats/registry.h"

#include "bench_pictures.h"
#include "save_bench.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace strview;

constexpr int kBmpHeights[] = {240, 100000};

std::int64_t bmpFileBytes(std::int64_t height)
{
    return 54 + 1920 * height;
}

void OpenBitmap(benchmark::State& state)
{
    // The file Save as Bitmap writes for a picture of this size: 24 bits, the
    // 40-byte header, bottom row first; built apart from the writer timed below.
    const auto path = bench::scratchPath("strview-bench-open.bmp");
    {
        const fixture::Bytes file = fixture::bmp24File(640, static_cast<int>(state.range(0)));
        bench::writePieces(path, {&file});
    }
    bench::openOnceUntimed([&] { return readPicture(FileKind::bmp, path); });
    for (auto _ : state)
        benchmark::DoNotOptimize(readPicture(FileKind::bmp, path).picture.bits());
    state.SetBytesProcessed(state.iterations() * bmpFileBytes(state.range(0)));
    std::filesystem::remove(path);
}

// Saving converts every picture to 24 bits; from the 24-bit form the rows are copied.
void SaveBitmap(benchmark::State& state, bool from24)
{
    bench::timeSave(state, FileKind::bmp, "strview-bench-save.bmp", from24, bmpFileBytes(state.range(0)));
}

void SaveBitmapFrom15(benchmark::State& state)
{
    SaveBitmap(state, false);
}
void SaveBitmapFrom24(benchmark::State& state)
{
    SaveBitmap(state, true);
}

void bmpHeights(benchmark::internal::Benchmark* b)
{
    for (int h : kBmpHeights)
        b->Arg(h);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(OpenBitmap)->Apply(bmpHeights);
BENCHMARK(SaveBitmapFrom15)->Apply(bmpHeights);
BENCHMARK(SaveBitmapFrom24)->Apply(bmpHeights);

}  // namespace
