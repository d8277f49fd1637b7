// SPDX-License-Identifier: MIT
#pragma once
// Little-endian integers in byte buffers, the byte order of every file the
// program reads and writes. Byte by byte, so any address will do; compilers
// turn these into single loads and stores.

#include <cstdint>

namespace strview {

constexpr std::uint16_t load16(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint32_t load32(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr void store16(std::uint8_t* p, std::uint32_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr void store32(std::uint8_t* p, std::uint32_t v) noexcept
{
    store16(p, v & 0xFFFF);
    store16(p + 2, v >> 16);
}

}  // namespace strview
