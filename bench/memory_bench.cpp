// SPDX-License-Identifier: MIT
// The cost of fresh memory filled once, by size: from a mapping that asks
// for huge pages, and from the ordinary allocator (the mapping refused), as
// a picture's pixels get it. Where the two meet is where core/page_memory.h
// starts mapping.
#include "core/page_memory.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace strview;

// The system's, with every mapping refused.
const PageSystem kAllocatorOnly{[](std::size_t) noexcept -> void* { return nullptr; }, systemPages().unmap,
                                systemPages().allocate, systemPages().free};

// Takes the memory, fills every byte, gives it back.
void FreshMemory(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const PageSystem& system = state.range(1) != 0 ? systemPages() : kAllocatorOnly;
    for (auto _ : state) {
        // Sizes below the mapping threshold are measured with a mapping too.
        PageMemory memory(bytes < PageMemory::kMappedFrom && state.range(1) != 0 ? PageMemory::kMappedFrom : bytes,
                          system);
        std::memset(memory.data(), 1, bytes);
        benchmark::DoNotOptimize(memory.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetLabel(state.range(1) != 0 ? "mapped" : "allocator");
}
BENCHMARK(FreshMemory)
    ->ArgsProduct({{256 << 10, 512 << 10, 1 << 20, 2 << 20, 8 << 20, 64 << 20}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
