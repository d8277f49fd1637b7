// SPDX-License-Identifier: MIT
// Every way of working out the PNG stream's Adler-32 against zlib's own, over
// lengths about each chunk size and each point where the sums are reduced,
// from starting values whose sums are near the top, and over bytes of 0xFF,
// which grow the sums fastest. Each buffer is exactly its length, so a read
// past its end is the sanitizer's to catch.

#include "formats/png/adler32.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace strview::png {
namespace {

using test::Bytes;
using test::randomBytes;

std::vector<std::size_t> lengths()
{
    std::vector<std::size_t> out;
    for (std::size_t n = 0; n <= 100; ++n)
        out.push_back(n);
    // About the reductions (every 5,552 bytes) and their multiples, and a
    // long run of them.
    for (std::size_t n : {5551, 5552, 5553, 5568, 11104, 11105, 16655, 65535, 200003})
        out.push_back(n);
    return out;
}

TEST(Adler32, EveryPathIsZlibs)
{
    const std::uint32_t starts[] = {1, 0, 0xFFF0FFF0, 0x12345678 % 65521 | (65520u << 16)};
    for (const Adler32Path& path : adler32Paths())
        for (const std::size_t n : lengths())
            for (const bool ones : {false, true}) {
                const Bytes bytes = ones ? Bytes(n, 0xFF) : randomBytes(n, static_cast<unsigned>(n));
                // (zlib takes no bytes at null for a question: what to start from.)
                const std::uint8_t none = 0;
                const std::uint8_t* data = n == 0 ? &none : bytes.data();
                for (const std::uint32_t start : starts) {
                    // zlib's sums below 65521, as every Adler-32 it gives is.
                    const std::uint32_t adler = (start >> 16) % 65521 << 16 | (start & 0xFFFF) % 65521;
                    const auto expected = static_cast<std::uint32_t>(adler32_z(adler, data, n));
                    EXPECT_EQ(path.run(adler, data, n), expected)
                        << path.name << ", " << n << (ones ? " bytes of 0xFF" : " random bytes") << " from " << adler;
                }
            }
}

TEST(Adler32, TheChosenPathIsZlibs)
{
    const Bytes bytes = randomBytes(100000, 3);
    EXPECT_EQ(adler32(1, bytes.data(), bytes.size()), adler32_z(1, bytes.data(), bytes.size()));
    EXPECT_EQ(adler32(1, nullptr, 0), 1u);
}

}  // namespace
}  // namespace strview::png
