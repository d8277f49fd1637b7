// SPDX-License-Identifier: MIT
#pragma once
// How many processors this process may keep busy at once: those its
// affinity mask lets it run on (taskset, start /affinity), and on Linux no
// more than its control group's CPU quota grants (a container's --cpus), a
// part of a processor counting as one. At least 1. The number of threads
// that pays, where hardware_concurrency() counts every processor of the
// machine whether the process may use it or not.

#include <optional>
#include <string_view>

namespace strview {

unsigned usableCores();

#ifdef __linux__
// The processors a cgroup v2 "cpu.max" line grants ("150000 100000": 2), or
// nothing where it sets no limit ("max 100000") or can't be read.
std::optional<unsigned> coresOfCpuMax(std::string_view line);
#endif

}  // namespace strview
