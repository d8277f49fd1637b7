// SPDX-License-Identifier: MIT
// Speed of the pixel conversions and of the STR commands, beside memcpy of
// the same number of bytes. Run: build/release/bench/strview_bench
#include "bench_pictures.h"
#include "save_bench.h"
#include "core/draw.h"
#include "core/page_memory.h"
#include "draw_onto.h"
#include "formats/registry.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace strview;

constexpr int kHeights[] = {240, 100000};

// The copy the opens are measured against: the picture's bytes from one
// buffer to another, both in memory of the kind a picture gets
// (core/page_memory.h) and touched before the timing, as the page cache
// holds a file that was read a moment ago.
void Memcpy(benchmark::State& state)
{
    const std::size_t bytes = 1280 * static_cast<std::size_t>(state.range(0));
    const PageMemory from(bytes), to(bytes);
    std::memset(from.data(), 1, bytes);
    std::memset(to.data(), 2, bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The least an open does: the same copy into memory just taken from the
// system, which every open must touch for the first time.
void MemcpyIntoFreshMemory(benchmark::State& state)
{
    const std::size_t bytes = 1280 * static_cast<std::size_t>(state.range(0));
    const PageMemory from(bytes);
    std::memset(from.data(), 1, bytes);
    bench::openOnceUntimed([&] { std::memset(PageMemory(bytes).data(), 3, bytes); });
    for (auto _ : state) {
        const PageMemory to(bytes);
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Draw15To24(benchmark::State& state)
{
    const Picture source = bench::strPicture(static_cast<int>(state.range(0)));
    Picture target = Picture::blank(PixelForm::bgr24(), 640, state.range(0));
    for (auto _ : state) {
        fixture::drawOnto(target, source);
        benchmark::DoNotOptimize(target.bits());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.byteCount()));
}

void Draw24To15(benchmark::State& state)
{
    Picture wide = Picture::blank(PixelForm::bgr24(), 640, state.range(0));
    fixture::drawOnto(wide, bench::strPicture(static_cast<int>(state.range(0))));
    Picture target = Picture::blank(PixelForm::rgb15(), 640, state.range(0));
    for (auto _ : state) {
        fixture::drawOnto(target, wide);
        benchmark::DoNotOptimize(target.bits());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * target.byteCount()));
}

void OpenStr(benchmark::State& state)
{
    const auto path = bench::scratchPath("strview-bench-open.str");
    const auto bytes = [&] {
        const fixture::Bytes file = fixture::strFile(static_cast<int>(state.range(0)), 0, bench::kStrPattern);
        bench::writePieces(path, {&file});
        return file.size();
    }();
    bench::openOnceUntimed([&] { return readPicture(FileKind::str, path); });
    for (auto _ : state)
        benchmark::DoNotOptimize(readPicture(FileKind::str, path).picture.bits());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    std::filesystem::remove(path);
}

// Saving a picture already in the file's form, and one that must be converted.
void SaveStr(benchmark::State& state, bool from24)
{
    bench::timeSave(state, FileKind::str, "strview-bench-save.str", from24, 1280 * state.range(0));
}

void SaveStrFrom15(benchmark::State& state)
{
    SaveStr(state, false);
}
void SaveStrFrom24(benchmark::State& state)
{
    SaveStr(state, true);
}

void heights(benchmark::internal::Benchmark* b)
{
    for (int h : kHeights)
        b->Arg(h);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(Memcpy)->Apply(heights);
BENCHMARK(MemcpyIntoFreshMemory)->Apply(heights);
BENCHMARK(Draw15To24)->Apply(heights);
BENCHMARK(Draw24To15)->Apply(heights);
BENCHMARK(OpenStr)->Apply(heights);
BENCHMARK(SaveStrFrom15)->Apply(heights);
BENCHMARK(SaveStrFrom24)->Apply(heights);

}  // namespace

BENCHMARK_MAIN();
