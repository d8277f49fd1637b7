// SPDX-License-Identifier: MIT
// Open WAD and Save in WAD of blocks far beyond any game file (256 x 65,536
// pixels, 48 MiB, and 256 x 260,416, 200 MB), so the time is the rows' and not
// the header's. Save in WAD builds the new file beside the old one and waits
// for its bytes to reach the disk before it takes the old one's place, so its
// figure is the disk's as much as the program's; the red and blue exchange is
// measured on its own beside them.
#include "formats/wad/wad_file.h"
#include "formats/registry.h"
#ifdef STRVIEW_WAD_INTERNAL
#include "formats/wad/wad_layout.h"
#endif

#include "bench_pictures.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace strview;

constexpr std::size_t kRowBytes = 768;

// A WAD file with three entries, a block of the given rows and a few bytes
// after it, removed when the benchmark ends.
class ScratchWad {
public:
    explicit ScratchWad(std::int64_t rows)
        : path_(bench::scratchPath(("strview-bench-" + std::to_string(::getpid()) + ".wad").c_str()))
    {
        // The block and the tail take the bytes of a pattern by their place
        // in the file, which starts after the 36 bytes of the header.
        const std::size_t blockBytes = static_cast<std::size_t>(rows) * kRowBytes;
        const fixture::Pattern pattern{.step = 7, .every = 4099};
        const fixture::Wad wad{.firstWord = 0,
                               .entries = fixture::Bytes(3 * 8, 0),
                               .block = fixture::patternBytes(blockBytes, pattern, 36),
                               .tail = fixture::patternBytes(16, pattern, 36 + blockBytes)};
        const fixture::Bytes header = wad.header();
        bench::writePieces(path_, {&header, &wad.block, &wad.tail});
    }
    ~ScratchWad()
    {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    ScratchWad(const ScratchWad&) = delete;
    ScratchWad& operator=(const ScratchWad&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void BM_OpenWad(benchmark::State& state)
{
    const ScratchWad wad(state.range(0));
    bench::openOnceUntimed([&] { return readPicture(FileKind::wad, wad.path()); });
    for (auto _ : state) {
        const Picture picture = readPicture(FileKind::wad, wad.path()).picture;
        benchmark::DoNotOptimize(picture.bits());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<std::int64_t>(kRowBytes));
}
BENCHMARK(BM_OpenWad)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveInWad(benchmark::State& state)
{
    const ScratchWad wad(state.range(0));
    const Picture picture = readPicture(FileKind::wad, wad.path()).picture;
    for (auto _ : state)
        writePicture(FileKind::wad, wad.path(), picture);
    state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<std::int64_t>(kRowBytes));
}
BENCHMARK(BM_SaveInWad)->Arg(65536)->Arg(260416)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef STRVIEW_WAD_INTERNAL
// In place over the given number of bytes: 192 KiB is one band, which stays
// in the cache; 48 MiB is the whole block, which doesn't.
void BM_SwapRedAndBlue(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const auto pixels = std::make_unique<std::uint8_t[]>(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        pixels[i] = static_cast<std::uint8_t>(i);
    for (auto _ : state) {
        swapRedAndBlue(pixels.get(), bytes / kWadPixelBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SwapRedAndBlue)->Arg(256 * kWadRowBytes)->Arg(65536 * kWadRowBytes);
#endif

}  // namespace
