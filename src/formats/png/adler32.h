// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace strview::png {

// zlib's Adler-32 of `n` bytes, going on from `adler` (1 for none yet), as
// adler32_z() works it out, in vector registers where the processor has them:
// zlib's own loop takes a few percent of a PNG encode.
std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* bytes, std::size_t n) noexcept;

// Every way this processor has of working it out, the plain loop (which the
// others are checked against) first.
struct Adler32Path {
    const char* name;
    std::uint32_t (*run)(std::uint32_t adler, const std::uint8_t* bytes, std::size_t n) noexcept;
};
std::vector<Adler32Path> adler32Paths();

}  // namespace strview::png
