// SPDX-License-Identifier: MIT
#pragma once
// The interrupt handler's list of the temporary files being written, shared
// by the listing (interrupt_cleanup.cpp) and each system's handler
// (interrupt_cleanup_posix.cpp, interrupt_cleanup_windows.cpp).

#include "core/interrupt_cleanup.h"

#include <atomic>
#include <thread>

namespace strview {

// A chain through the listings themselves: nothing is allocated to list a
// file, and the handler walks it with plain reads. Threads change it under a
// spin lock; the handler, which runs only when no thread holds a guard, needs
// none.
struct TemporaryList {
    static inline std::atomic_flag lock = ATOMIC_FLAG_INIT;
    static inline TemporaryListing* head = nullptr;

    static void acquire() noexcept
    {
        while (lock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    static void release() noexcept { lock.clear(std::memory_order_release); }

    // Calls remove(path) for every listed file, with plain reads only.
    template <typename Remove>
    static void removeAll(Remove remove) noexcept
    {
        for (const TemporaryListing* entry = head; entry; entry = entry->next_)
            remove(entry->path_);
    }
};

}  // namespace strview
