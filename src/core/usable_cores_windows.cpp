// SPDX-License-Identifier: MIT
#include "core/usable_cores.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>

namespace strview {

unsigned usableCores()
{
    // The process's mask covers its processor group (64 processors at most);
    // where the call fails, every processor counts.
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace strview
