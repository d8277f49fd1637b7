/*
 * Builds PNG files in memory, byte by byte, for tests that need exact control over what a reader
 * meets. A file is the signature, the header chunk, any extra chunks, one chunk of deflated
 * scanlines and the end chunk, each chunk framed with its length and CRC. Header values are
 * written unchecked, so a test can also make files that contradict themselves. For an interlaced
 * file the caller first reorders its rows with adam7 and sets the header's interlace field to
 * match.
 */
#include "png_fixtures.h"

#include <stdexcept>
#include <zlib.h>

namespace strview::test {

namespace {
void putBig32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}
}  // namespace

Bytes pngChunk(const std::string& type, const Bytes& data)
{
    Bytes out;
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    // The CRC covers the type and the data but not the length, which is why those two are joined
    // first.
    putBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    return out;
}

Bytes pngHeaderData(const PngHeader& header)
{
    Bytes data;
    putBig32(data, header.width);
    putBig32(data, header.height);
    data.push_back(static_cast<std::uint8_t>(header.depth));
    data.push_back(static_cast<std::uint8_t>(header.colourType));
    // The compression and filter methods, for which PNG defines only 0.
    data.push_back(0);
    data.push_back(0);
    data.push_back(static_cast<std::uint8_t>(header.interlace));
    return data;
}

Bytes pngImageData(const std::vector<Bytes>& scanlines)
{
    Bytes raw;
    for (const Bytes& line : scanlines) {
        // Filter type 0 leaves the scanline's bytes as they are.
        raw.push_back(0);
        raw.insert(raw.end(), line.begin(), line.end());
    }
    // The worst-case size going in; compress() sets it to the bytes really used, and packed is cut
    // to that.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    if (compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("zlib failed");
    packed.resize(size);
    return packed;
}

Bytes pngFile(const PngHeader& header, const std::vector<Bytes>& scanlines, const std::vector<Bytes>& chunksBefore)
{
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto append = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    append(pngChunk("IHDR", pngHeaderData(header)));
    for (const Bytes& chunk : chunksBefore)
        append(chunk);
    append(pngChunk("IDAT", pngImageData(scanlines)));
    append(pngChunk("IEND", {}));
    return out;
}

// Copies whole bytes, so a pixel must be at least 8 bits. A picture of 3 x 2 gives lines of 1, 1,
// 1 and 3 pixels, from passes 1, 4, 6 and 7.
std::vector<Bytes> adam7(const std::vector<Bytes>& rows, std::uint32_t width, int pixelBytes)
{
    static constexpr int startX[7] = {0, 4, 0, 2, 0, 1, 0}, stepX[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr int startY[7] = {0, 0, 4, 0, 2, 0, 1}, stepY[7] = {8, 8, 8, 4, 4, 2, 2};
    std::vector<Bytes> lines;
    for (int pass = 0; pass < 7; ++pass) {
        // Without this, empty lines would be added and pngImageData would give each a filter byte
        // that no reader expects. A pass that starts below the last row needs no check, as its
        // loop never runs.
        if (static_cast<std::uint32_t>(startX[pass]) >= width)
            continue;  // an empty pass has no scanlines at all
        for (std::size_t y = startY[pass]; y < rows.size(); y += stepY[pass]) {
            Bytes line;
            for (std::uint32_t x = startX[pass]; x < width; x += stepX[pass])
                line.insert(line.end(), rows[y].begin() + x * pixelBytes, rows[y].begin() + (x + 1) * pixelBytes);
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace strview::test
