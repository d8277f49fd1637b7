// SPDX-License-Identifier: MIT
#pragma once
#ifndef STRVIEW_WAD_INTERNAL
#error "internal to the WAD format; include formats/wad/wad_file.h"
#endif
// The WAD reader's and writer's shared steps: the walk of the header (its
// layout is told in wad_file.h) and the exchange of red and blue.

#include "core/byte_source.h"
#include "formats/wad/wad_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace strview {

// The table's steps, one 32-bit field at a time: the entry count, then the
// block size where the entry count puts it. Whoever has the bytes drives it:
// readWadTable() from a file, the streamed start (wad_stream_start.cpp) from
// bytes as they pass, so both find the block by the same arithmetic.
class WadTableWalk {
public:
    // The offset of the field the walk needs next; meaningless once done().
    std::uint64_t nextField() const noexcept;
    // That field's value.
    void give(std::uint32_t value) noexcept;
    bool done() const noexcept { return block_.has_value(); }
    const std::optional<WadBlock>& block() const noexcept { return block_; }

private:
    std::optional<std::uint32_t> entryCount_;
    std::optional<WadBlock> block_;
};

// The one walk of the table: reads the entry count and the block size. The
// size field's place is checked against the length of the bytes before it is
// read, so an entry count of any size never leads to a read from some other
// place. Nothing when the table runs past the end of the bytes.
std::optional<WadBlock> readWadTable(ByteSource& source);

// The same, meeting a table that runs past the end with "Read beyond end of
// file".
WadBlock walkWadHeader(ByteSource& source);

// The walk, and a check that the block's whole rows are there too: what Open
// WAD needs before it takes memory for them.
WadBlock findWadBlock(ByteSource& source);

// Exchanges the first and third byte of each 3-byte pixel, in place: the file
// stores red, green, blue and the picture's 24-bit form blue, green, red, and
// the same exchange turns either into the other.
void swapRedAndBlue(std::uint8_t* pixels, std::size_t pixelCount) noexcept;
// The same, copying from `in` to `out`, which do not overlap.
void swapRedAndBlue(const std::uint8_t* in, std::uint8_t* out, std::size_t pixelCount) noexcept;

}  // namespace strview
