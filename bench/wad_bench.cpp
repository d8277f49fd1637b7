// Open WAD and Save in WAD of a block of 256 x 65,536 pixels (48 MiB), far
// beyond any game file, so the time is the rows' and not the header's.
// Save in WAD waits for its bytes to reach the disk, so its figure is the
// disk's as much as the program's; the red and blue exchange is measured on
// its own beside them.
#include "formats/wad_file.h"
#include "formats/wad_layout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace strview;

constexpr int kRows = 65536;
constexpr std::size_t kBlockBytes = kRows * kWadRowBytes;

// A WAD file with three entries, the block and a few bytes after it, removed
// when the benchmark ends.
class ScratchWad {
public:
    ScratchWad()
        : path_(std::filesystem::temp_directory_path() / ("strview-bench-" + std::to_string(::getpid()) + ".wad"))
    {
        std::vector<std::uint8_t> bytes(8 + 3 * 8 + 4 + kBlockBytes + 16);
        bytes[4] = 3;
        const std::uint32_t size = kBlockBytes;
        for (int i = 0; i < 4; ++i)
            bytes[32 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        for (std::size_t i = 36; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
    const ScratchWad wad;
    for (auto _ : state) {
        const TBitmap picture = readWadFile(wad.path());
        benchmark::DoNotOptimize(picture.bits());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockBytes));
}
BENCHMARK(BM_OpenWad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveInWad(benchmark::State& state)
{
    const ScratchWad wad;
    const TBitmap picture = readWadFile(wad.path());
    for (auto _ : state)
        writeIntoWadFile(wad.path(), picture);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockBytes));
}
BENCHMARK(BM_SaveInWad)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_SwapRedAndBlue)->Arg(256 * kWadRowBytes)->Arg(kBlockBytes);

}  // namespace
