// SPDX-License-Identifier: MIT
#include "formats/wad/wad_layout.h"

#include "core/errors.h"
#include "core/little_endian.h"
#include "core/pixel_rows.h"

namespace strview {

namespace {

[[noreturn]] void readBeyondEnd(const ByteSource& source)
{
    throw ioError(io_code::readBeyondEnd, source.path());
}

// A short read comes back as nothing instead of an exception, so sniffWad() can answer no where
// walkWadHeader() throws.
std::optional<std::uint32_t> read32(ByteSource& source, std::uint64_t offset)
{
    std::uint8_t bytes[4];
    if (source.copy(offset, bytes, sizeof bytes) != sizeof bytes)
        return std::nullopt;
    return load32(bytes);
}

}  // namespace

// With N = 2 the entries fill bytes 8 to 23, so the size field is at 24. The product is taken in
// 64 bits because 8N can pass 2^32.
std::uint64_t WadTableWalk::nextField() const noexcept
{
    // The first word is never examined; 8 + 8N stays below 2^36.
    return entryCount_ ? 8 + 8 * std::uint64_t{*entryCount_} : 4;
}

void WadTableWalk::give(std::uint32_t value) noexcept
{
    // Only the order of calls tells the two values apart. After N = 2, a value of 1536 makes a
    // block at 28 with two rows; a further value changes nothing.
    if (!entryCount_)
        entryCount_ = value;
    else if (!block_)
        block_ = WadBlock{*entryCount_, nextField() + 4, value};
}

std::optional<WadBlock> readWadTable(ByteSource& source)
{
    WadTableWalk walk;
    // Two passes at most: the count, then the size.
    while (!walk.done()) {
        const std::uint64_t field = walk.nextField();
        if (field + 4 > source.size())
            return std::nullopt;
        const auto value = read32(source, field);
        if (!value)
            return std::nullopt;
        walk.give(*value);
    }
    return walk.block();
}

WadBlock walkWadHeader(ByteSource& source)
{
    const auto block = readWadTable(source);
    if (!block)
        readBeyondEnd(source);
    return *block;
}

WadBlock findWadBlock(ByteSource& source)
{
    const WadBlock block = walkWadHeader(source);
    // Leftover bytes may be absent: a size of 1000 needs only 768 bytes after the offset.
    if (block.offset + block.wholeRowBytes() > source.size())
        readBeyondEnd(source);
    return block;
}

Sniffed sniffWad(ByteSource& source)
{
    const auto block = readWadTable(source);
    if (!block)
        return Sniffed::no;
    // A block of whole rows that ends the file; one with bytes after it
    // can't be told from other files.
    const bool exact =
        block->size > 0 && block->size % kWadRowBytes == 0 && block->offset + block->size == source.size();
    // An empty block, or one running past the end, also gives begins.
    return exact ? Sniffed::yes : Sniffed::begins;
}

void swapRedAndBlue(std::uint8_t* pixels, std::size_t pixelCount) noexcept
{
    // Input and output are the same pointer here, so the conversion must keep working in place.
    rowConversions().swapRedBlue(pixels, pixels, pixelCount);
}

void swapRedAndBlue(const std::uint8_t* in, std::uint8_t* out, std::size_t pixelCount) noexcept
{
    rowConversions().swapRedBlue(in, out, pixelCount);
}

}  // namespace strview
