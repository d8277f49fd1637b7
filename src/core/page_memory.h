// SPDX-License-Identifier: MIT
#pragma once
// Memory for a large buffer that is filled once, such as a picture's pixels.
//
// Fresh memory costs more to touch the first time than to fill: the system
// hands it out a 4 KiB page at a time, one fault each, and a picture of
// 100 MB takes tens of thousands of them. Where the system offers huge pages
// on request (Linux's transparent huge pages), a buffer of a megabyte or more
// is an anonymous mapping aligned to 2 MiB and asks for them, so that one
// fault brings 2 MiB. Where the mapping or the request is refused, or the
// system has neither, the buffer comes from the ordinary allocator; nothing
// else tells the two apart.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace strview {

// How the memory is got from the system. The program always uses
// systemPages(); tests stand in one that refuses.
struct PageSystem {
    // A mapping of `bytes` (a multiple of the huge page) aligned to it, zeroed;
    // nullptr when refused.
    void* (*map)(std::size_t bytes) noexcept;
    void (*unmap)(void* at, std::size_t bytes) noexcept;
    // The ordinary allocator's memory (malloc and free); nullptr when refused.
    void* (*allocate)(std::size_t bytes) noexcept;
    void (*free)(void* at) noexcept;
};
const PageSystem& systemPages() noexcept;

class PageMemory {
public:
    // The size of a huge page, to which mappings are aligned and rounded.
    static constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
    // Below this a buffer comes from the ordinary allocator: reusing memory
    // the allocator already holds costs less than a fresh mapping, whose
    // first huge page the system clears whole. bench/memory_bench.cpp on the
    // development machine: 256 KiB to 1 MiB taken and filled in 15-60 us
    // from the allocator, about 300 us mapped; 64 MiB in 640 ms from the
    // allocator, 18 ms mapped.
    static constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

    // `bytes` of memory, for the caller to fill: zero where it is a mapping,
    // as the allocator leaves it otherwise (no byte is written here, so
    // fresh memory is touched first by whatever fills it). Raises
    // std::bad_alloc when no memory is to be had, as `new` does.
    explicit PageMemory(std::size_t bytes, const PageSystem& system = systemPages());
    ~PageMemory();
    PageMemory(PageMemory&& other) noexcept;
    PageMemory& operator=(PageMemory&& other) noexcept;
    PageMemory(const PageMemory&) = delete;
    PageMemory& operator=(const PageMemory&) = delete;

    std::uint8_t* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    // Whether the memory is a mapping of its own (rather than the allocator's).
    bool isMapped() const noexcept { return mappedBytes_ != 0; }

private:
    void release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mappedBytes_ = 0;  // 0: from the allocator
    const PageSystem* system_ = nullptr;
};

// Page memory owned by a shared pointer, as pictures share their pixels.
std::shared_ptr<std::uint8_t[]> sharedPageMemory(std::size_t bytes);

}  // namespace strview
