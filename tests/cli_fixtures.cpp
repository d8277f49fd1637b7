/*
 * Makes picture files as byte vectors whose contents depend only on the arguments, so a test can
 * build the same file twice and compare. The pixel bytes come from one pattern function with
 * another seed for each format, and the two BMP builders share their headers.
 */
#include "cli_fixtures.h"

namespace strview::test {

namespace {

// The i / 251 term keeps the pattern from repeating every 256 bytes: with seed 1, byte 0 is 101
// and byte 256 is 102.
std::uint8_t varied(std::size_t i, unsigned seed)
{
    return static_cast<std::uint8_t>(i * 37 + i / 251 + seed * 101);
}

// The pixels start after 14 + 40 bytes of headers and the palette, at 1078 for 256 colours.
// dataBytes must count the row padding as well.
Bytes bmpHeaders(int width, int height, int bits, std::uint32_t paletteBytes, std::uint32_t dataBytes)
{
    Bytes out{'B', 'M'};
    const std::uint32_t offset = 54 + paletteBytes;
    put32(out, offset + dataBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, 0);
    put32(out, dataBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, paletteBytes / 4);
    put32(out, 0);
    return out;
}

}  // namespace

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes strFile(int rows, std::size_t trailing)
{
    Bytes out(1280 * static_cast<std::size_t>(rows) + trailing);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = varied(i, 1);
    return out;
}

// The stored block size counts the rows and the partial row but not the tail: 1 row, 5 partial and
// 3 tail bytes give a size of 773 with 776 bytes after it.
Bytes wadFile(std::uint32_t entries, int rows, std::size_t partial, std::size_t tail)
{
    Bytes out;
    put32(out, 0x12345678);
    put32(out, entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        put32(out, 768);
        put32(out, i);
    }
    const std::size_t blockBytes = 768 * static_cast<std::size_t>(rows) + partial;
    put32(out, static_cast<std::uint32_t>(blockBytes));
    for (std::size_t i = 0; i < blockBytes + tail; ++i)
        out.push_back(varied(i, 2));
    return out;
}

Bytes bmp24File(int width, int height)
{
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes and are stored in 16, the last
    // one 0.
    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    Bytes out = bmpHeaders(width, height, 24, 0, static_cast<std::uint32_t>(rowBytes * height));
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            out.push_back(i < 3 * static_cast<std::size_t>(width) ? varied(i * 7 + y, 3) : 0);
    return out;
}

Bytes bmp8File(int width, int height)
{
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    Bytes out = bmpHeaders(width, height, 8, 1024, static_cast<std::uint32_t>(rowBytes * height));
    // All 256 entries are written because varied() can give any index; red wraps, so entry 100 has
    // red 44.
    for (int c = 0; c < 256; ++c) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(255 - c));
        out.push_back(static_cast<std::uint8_t>(c * 3));
        out.push_back(0);
    }
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            out.push_back(i < static_cast<std::size_t>(width) ? varied(i + 5 * y, 4) : 0);
    return out;
}

}  // namespace strview::test
