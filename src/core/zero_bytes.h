// SPDX-License-Identifier: MIT
#pragma once
// Runs of zero bytes: a file's missing pixels, millions of them from a few
// header bytes, which writers compress once or leave as holes.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace strview {

// Whether the n bytes from p are all zero (none are: true).
inline bool allZero(const std::uint8_t* p, std::size_t n) noexcept
{
    return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

}  // namespace strview
