// SPDX-License-Identifier: MIT
// The thumbnailer's way through a file: its first byte picks STR or WAD, its
// second the size asked for (1 to 256), the rest is the file, read from
// memory and shrunk. Any file either gives a thumbnail that fits the size
// or is refused with a failure of the program's own.
#include "core/byte_source.h"
#include "core/errors.h"
#include "formats/registry.h"
#include "plugins/thumbnailer/thumbnail.h"

#include <cstdint>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const strview::FileKind kind = data[0] & 1 ? strview::FileKind::wad : strview::FileKind::str;
    const int longest = data[1] + 1;
    try {
        const auto reader =
            strview::openReader(kind, std::make_unique<strview::MemorySource>(std::span(data + 2, size - 2)));
        const strview::Picture thumbnail = strview::thumbnail::makeThumbnail(kind, *reader, longest);
        if (thumbnail.width() < 1 || thumbnail.height() < 1 || thumbnail.width() > longest ||
            thumbnail.height() > longest || !thumbnail.form().is24Bit())
            __builtin_trap();
    } catch (const strview::Error&) {
    }
    return 0;
}
