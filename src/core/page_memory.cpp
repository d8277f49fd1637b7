// SPDX-License-Identifier: MIT
#include "core/page_memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define STRVIEW_HAS_MMAP 1
#endif

namespace strview {

namespace {

void* allocate(std::size_t bytes) noexcept
{
    return std::malloc(bytes);
}

void freeAllocated(void* at) noexcept
{
    std::free(at);
}

#ifdef STRVIEW_HAS_MMAP

// Maps a huge page more than asked and gives back the parts before and after
// the aligned span: the system aligns mappings to 4 KiB only, and a huge page
// needs a span aligned to its own size.
void* mapAligned(std::size_t bytes) noexcept
{
    constexpr std::size_t align = PageMemory::kHugePageBytes;
    if (bytes > SIZE_MAX - align)
        return nullptr;
    void* raw = ::mmap(nullptr, bytes + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + align - 1) & ~(std::uintptr_t{align} - 1);
    const std::size_t head = aligned - start;
    const std::size_t tail = align - head;
    if (head > 0)
        ::munmap(raw, head);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* at = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only a request: where huge pages are off (or the kernel has none) the
    // mapping stays as good as any other memory, so a refusal is ignored.
    (void)::madvise(at, bytes, MADV_HUGEPAGE);
#endif
    return at;
}

void unmapAligned(void* at, std::size_t bytes) noexcept
{
    ::munmap(at, bytes);
}

constexpr PageSystem kSystemPages{mapAligned, unmapAligned, allocate, freeAllocated};

#else

// No mappings here: every buffer comes from the allocator.
void* refuseMapping(std::size_t) noexcept
{
    return nullptr;
}

void unmapNothing(void*, std::size_t) noexcept {}

constexpr PageSystem kSystemPages{refuseMapping, unmapNothing, allocate, freeAllocated};

#endif

std::size_t roundedToHugePages(std::size_t bytes) noexcept
{
    constexpr std::size_t align = PageMemory::kHugePageBytes;
    return bytes > SIZE_MAX - (align - 1) ? 0 : (bytes + align - 1) & ~(align - 1);
}

}  // namespace

const PageSystem& systemPages() noexcept
{
    return kSystemPages;
}

PageMemory::PageMemory(std::size_t bytes, const PageSystem& system)
    : size_(bytes),
      system_(&system)
{
    if (bytes == 0)
        return;
    if (bytes >= kMappedFrom) {
        // Rounded up, so that the last pixels' span can be a huge page too.
        if (const std::size_t rounded = roundedToHugePages(bytes); rounded != 0) {
            if (void* at = system.map(rounded)) {
                data_ = static_cast<std::uint8_t*>(at);
                mappedBytes_ = rounded;
                return;
            }
        }
    }
    data_ = static_cast<std::uint8_t*>(system.allocate(bytes));
    if (!data_)
        throw std::bad_alloc();
}

PageMemory::~PageMemory()
{
    release();
}

PageMemory::PageMemory(PageMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)),
      system_(other.system_)
{
}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mappedBytes_ = std::exchange(other.mappedBytes_, 0);
        system_ = other.system_;
    }
    return *this;
}

void PageMemory::release() noexcept
{
    if (mappedBytes_ != 0)
        system_->unmap(data_, mappedBytes_);
    else if (data_)
        system_->free(data_);
    data_ = nullptr;
    size_ = 0;
    mappedBytes_ = 0;
}

std::shared_ptr<std::uint8_t[]> sharedPageMemory(std::size_t bytes)
{
    // The pointer shares the owner's count: copies of a picture keep the
    // memory alive, and the last one gives it back.
    auto owner = std::make_shared<PageMemory>(bytes);
    std::uint8_t* const data = owner->data();
    return std::shared_ptr<std::uint8_t[]>(std::move(owner), data);
}

}  // namespace strview
