// SPDX-License-Identifier: MIT
// The undo history on a 64-page WAD (256 x 16,384 pixels, 12 MiB): a page
// put back and a whole block rewritten, each kept as a step, and undone.
// The bytes a step keeps are reported as a counter beside the time: the
// history's bound (64 MiB) holds that many steps of each kind.
#include "viewer/recorded_write.h"
#include "viewer/undo_history.h"

#include "bench_pictures.h"
#include "picture_files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace strview;

constexpr int kPages = 64;
constexpr std::size_t kRowBytes = 768;
constexpr std::size_t kBlockAt = 20;
constexpr std::size_t kPageBytes = 256 * kRowBytes;

class ScratchFile {
public:
    ScratchFile()
        : path_(bench::scratchPath(("strview-undo-" + std::to_string(::getpid()) + ".wad").c_str()))
    {
    }
    ~ScratchFile()
    {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void write(const std::filesystem::path& path, const fixture::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

fixture::Bytes wad64()
{
    fixture::Bytes entry;
    fixture::put32(entry, 5);
    fixture::put32(entry, 6);
    return fixture::Wad{.entries = entry, .block = fixture::patternBytes(kPages * kPageBytes)}.build();
}

// A write over the file, kept as a step, then undone: `changed` bytes from
// `at` differ.
void stepAndUndo(benchmark::State& state, std::size_t at, std::size_t changed)
{
    ScratchFile file;
    const fixture::Bytes before = wad64();
    fixture::Bytes after = before;
    for (std::size_t i = at; i < at + changed; ++i)
        after[i] = static_cast<std::uint8_t>(~after[i]);
    write(file.path(), before);
    std::size_t kept = 0;
    for (auto _ : state) {
        UndoHistory history;
        recordedWrite(history, file.path(), "Paste Page", "page", [&] {
            write(file.path(), after);
            return std::string();
        });
        kept = history.bytesHeld();
        history.undo();
    }
    state.counters["kept_bytes"] = static_cast<double>(kept);
    state.counters["steps_in_bound"] = static_cast<double>(kUndoHistoryBytes / std::max<std::size_t>(kept, 1));
}

void BM_UndoOnePageOf64(benchmark::State& state)
{
    stepAndUndo(state, kBlockAt + 3 * kPageBytes, kPageBytes);
}
BENCHMARK(BM_UndoOnePageOf64)->Unit(benchmark::kMillisecond);

void BM_UndoWholeBlockOf64(benchmark::State& state)
{
    stepAndUndo(state, kBlockAt, kPages * kPageBytes);
}
BENCHMARK(BM_UndoWholeBlockOf64)->Unit(benchmark::kMillisecond);

}  // namespace
