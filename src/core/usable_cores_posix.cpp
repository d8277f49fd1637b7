// SPDX-License-Identifier: MIT
#include "core/usable_cores.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace strview {

namespace {

#ifdef __linux__

std::optional<std::uint64_t> numberAt(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

// Processors granted by a quota of `quota` microseconds every `period`.
std::optional<unsigned> coresOfQuota(std::uint64_t quota, std::uint64_t period)
{
    if (quota == 0 || period == 0)
        return std::nullopt;
    const std::uint64_t cores = (quota + period - 1) / period;
    return static_cast<unsigned>(std::clamp<std::uint64_t>(cores, 1, 1u << 20));
}

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The processors of the calling thread's affinity mask, for masks of any size.
unsigned affinityCores()
{
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        const bool read = sched_getaffinity(0, size, set) == 0;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read)
            return static_cast<unsigned>(count);
        if (errno != EINVAL)  // EINVAL: the mask is larger than the set
            break;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// The tightest quota on the way from the process's control group up to the
// root, cgroup v2 ("0::/user.slice/...") or v1 (the "cpu" controller's line).
std::optional<unsigned> quotaCores()
{
    std::ifstream groups("/proc/self/cgroup");
    std::optional<unsigned> tightest;
    const auto take = [&](std::optional<unsigned> cores) {
        if (cores && (!tightest || *cores < *tightest))
            tightest = cores;
    };
    for (std::string line; std::getline(groups, line);) {
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string group = line.substr(second + 1);
        const bool v2 = line.compare(0, first, "0") == 0 && controllers.empty();
        std::string v1Root;
        if (!v2) {
            bool cpu = false;
            for (std::size_t at = 0; at <= controllers.size();) {
                const auto end = std::min(controllers.find(',', at), controllers.size());
                cpu = cpu || controllers.compare(at, end - at, "cpu") == 0;
                at = end + 1;
            }
            if (!cpu)
                continue;
            v1Root = "/sys/fs/cgroup/" + controllers;
        }
        // Inside a container the group's path may name the host's tree while
        // the container's own group is mounted at the root: both are looked at.
        while (true) {
            const std::string folder = (v2 ? std::string("/sys/fs/cgroup") : v1Root) + (group == "/" ? "" : group);
            if (v2) {
                take(coresOfCpuMax(firstLine(folder + "/cpu.max")));
            } else {
                const auto quota = numberAt(firstLine(folder + "/cpu.cfs_quota_us"));  // -1: none
                const auto period = numberAt(firstLine(folder + "/cpu.cfs_period_us"));
                if (quota && period)
                    take(coresOfQuota(*quota, *period));
            }
            if (group.empty() || group == "/")
                break;
            const auto slash = group.rfind('/');
            group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
        }
    }
    return tightest;
}

#endif

}  // namespace

#ifdef __linux__
std::optional<unsigned> coresOfCpuMax(std::string_view line)
{
    const auto space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const auto quota = numberAt(line.substr(0, space));  // "max": none
    const auto period = numberAt(line.substr(space + 1));
    if (!quota || !period)
        return std::nullopt;
    return coresOfQuota(*quota, *period);
}
#endif

unsigned usableCores()
{
#ifdef __linux__
    unsigned cores = affinityCores();
    if (const auto quota = quotaCores())
        cores = std::min(cores, *quota);
    return std::max(1u, cores);
#else
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

}  // namespace strview
