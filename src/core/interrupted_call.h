// SPDX-License-Identifier: MIT
#pragma once
// A system call that a signal interrupts before it has moved anything fails
// with EINTR and is simply made again. Every read, write and copy loop of the
// program goes through here, so that none of them takes an interrupt (a
// resized terminal, a stopped and continued job) for a failure.

#include <cerrno>

namespace strview {

// Makes the call until it is not interrupted; its result (negative with errno
// set for a failure) is that of the last call.
template <typename Call>
auto retryInterrupted(Call&& call) -> decltype(call())
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

}  // namespace strview
