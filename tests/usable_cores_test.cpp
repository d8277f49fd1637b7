// SPDX-License-Identifier: MIT
// The processors a process may use follow its affinity mask: set in a thread
// of its own (a thread's mask is what sched_getaffinity reads), so the rest
// of the tests keep theirs.

#include "core/usable_cores.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <thread>
#include <vector>

namespace strview {
namespace {

#ifdef __linux__

TEST(UsableCores, FollowTheAffinityMask)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            allowed.push_back(cpu);
    const unsigned unrestricted = usableCores();
    EXPECT_LE(unrestricted, allowed.size());
    EXPECT_GE(unrestricted, 1u);
    // One processor, two, and all but one: a quota may allow fewer, never more.
    std::vector<std::size_t> sizes{1, 2};
    if (allowed.size() > 2)
        sizes.push_back(allowed.size() - 1);
    for (const std::size_t size : sizes) {
        if (size > allowed.size())
            continue;
        unsigned seen = 0;
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < size; ++i)
                CPU_SET(allowed[i], &some);
            if (sched_setaffinity(0, sizeof some, &some) == 0)
                seen = usableCores();
        }).join();
        EXPECT_EQ(seen, std::min<unsigned>(static_cast<unsigned>(size), unrestricted)) << size << " processors";
    }
}

TEST(UsableCores, ReadTheCgroupQuota)
{
    EXPECT_EQ(coresOfCpuMax("max 100000"), std::nullopt);
    EXPECT_EQ(coresOfCpuMax("200000 100000"), 2u);
    EXPECT_EQ(coresOfCpuMax("150000 100000"), 2u);  // a part of one counts as one
    EXPECT_EQ(coresOfCpuMax("5000 100000"), 1u);
    EXPECT_EQ(coresOfCpuMax(""), std::nullopt);
    EXPECT_EQ(coresOfCpuMax("100000"), std::nullopt);
    EXPECT_EQ(coresOfCpuMax("100000 0"), std::nullopt);
}

#endif

}  // namespace
}  // namespace strview
