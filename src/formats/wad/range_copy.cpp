// SPDX-License-Identifier: MIT
#include "formats/wad/range_copy.h"

#include <algorithm>
#include <memory>

namespace strview {

namespace {

// `from` and `to` are opened under the name of the file being replaced, so
// their failures name it already.
// The plain copy's buffer stays small, so it stays in the cache.
constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

void copySameRange(const File& from, File& to, std::uint64_t offset, std::uint64_t length)
{
    std::uint64_t done = to.copyBySystem(from, offset, length);
    if (done == length)
        return;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, length - done)));
    while (done < length) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, length - done));
        from.readAt(offset + done, buffer.get(), n);
        to.writeAt(offset + done, buffer.get(), n);
        done += n;
    }
}

}  // namespace strview
