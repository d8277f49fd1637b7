// SPDX-License-Identifier: MIT
#include "formats/str/str_top_bit.h"

#include "core/pixel_rows.h"

namespace strview {

// Passes the bytes unchanged to the counting routine of the object rowConversions() returns.
std::uint64_t countTopBitWords(const std::uint8_t* bytes, std::size_t n)
{
    return rowConversions().countTopBitWords(bytes, n);
}

}  // namespace strview
