#include "formats/wad/wad_layout.h"

#include "core/errors.h"
#include "core/little_endian.h"

#include <bit>
#include <cstring>
#include <utility>

namespace strview {

namespace {

[[noreturn]] void readBeyondEnd(const ByteSource& source)
{
    throw ioError(io_code::readBeyondEnd, source.path());
}

std::optional<std::uint32_t> read32(ByteSource& source, std::uint64_t offset)
{
    std::uint8_t bytes[4];
    if (source.copy(offset, bytes, sizeof bytes) != sizeof bytes)
        return std::nullopt;
    return load32(bytes);
}

}  // namespace

std::uint64_t WadTableWalk::nextField() const noexcept
{
    // The first word is never examined; 8 + 8N stays below 2^36.
    return entryCount_ ? 8 + 8 * std::uint64_t{*entryCount_} : 4;
}

void WadTableWalk::give(std::uint32_t value) noexcept
{
    if (!entryCount_)
        entryCount_ = value;
    else if (!block_)
        block_ = WadBlock{*entryCount_, nextField() + 4, value};
}

std::optional<WadBlock> readWadTable(ByteSource& source)
{
    WadTableWalk walk;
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
    const bool exact = block->size > 0 && block->size % kWadRowBytes == 0 &&
                       block->offset + block->size == source.size();
    return exact ? Sniffed::yes : Sniffed::begins;
}

void swapRedAndBlue(std::uint8_t* pixels, std::size_t pixelCount) noexcept
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight pixels at a time as three 64-bit words: of every three bytes
        // the first takes the byte two places on, the third the byte two places
        // back, the middle one stays. Shifts and masks do that for 24 bytes at
        // once, one and a half to two times as fast as a byte loop that the
        // compiler vectorises.
        constexpr std::uint64_t first0 = 0x00FF0000FF0000FF, first1 = 0xFF0000FF0000FF00, first2 = 0x0000FF0000FF0000;
        constexpr std::uint64_t third0 = first0 << 16, third1 = (first1 << 16) | (first0 >> 48),
                                third2 = (first2 << 16) | (first1 >> 48);
        constexpr std::uint64_t middle0 = ~(first0 | third0), middle1 = ~(first1 | third1),
                                middle2 = ~(first2 | third2);
        for (; i + 8 <= pixelCount; i += 8) {
            std::uint8_t* p = pixels + 3 * i;
            std::uint64_t w0, w1, w2;
            std::memcpy(&w0, p, 8);
            std::memcpy(&w1, p + 8, 8);
            std::memcpy(&w2, p + 16, 8);
            const std::uint64_t on0 = (w0 >> 16) | (w1 << 48), on1 = (w1 >> 16) | (w2 << 48), on2 = w2 >> 16;
            const std::uint64_t back0 = w0 << 16, back1 = (w1 << 16) | (w0 >> 48), back2 = (w2 << 16) | (w1 >> 48);
            w0 = (w0 & middle0) | (on0 & first0) | (back0 & third0);
            w1 = (w1 & middle1) | (on1 & first1) | (back1 & third1);
            w2 = (w2 & middle2) | (on2 & first2) | (back2 & third2);
            std::memcpy(p, &w0, 8);
            std::memcpy(p + 8, &w1, 8);
            std::memcpy(p + 16, &w2, 8);
        }
    }
    for (; i < pixelCount; ++i)
        std::swap(pixels[3 * i], pixels[3 * i + 2]);
}

}  // namespace strview
