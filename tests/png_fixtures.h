#pragma once
// PNG files built byte by byte for the tests: chunks with their CRCs, and
// image data compressed with zlib from scanlines given as they are (each
// with filter byte 0), plain or in the seven interlace passes.

#include "test_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace strview::test {

struct PngHeader {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int depth = 8;
    int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int interlace = 0;
};

// One chunk: length, type, data, CRC.
Bytes pngChunk(const std::string& type, const Bytes& data);
Bytes pngHeaderData(const PngHeader& header);
// The deflated scanlines, each of them prefixed with filter byte 0.
Bytes pngImageData(const std::vector<Bytes>& scanlines);

// A whole file: signature, IHDR, the chunks before the image data, one IDAT
// of the scanlines, IEND.
Bytes pngFile(const PngHeader& header, const std::vector<Bytes>& scanlines, const std::vector<Bytes>& chunksBefore = {});

// The scanlines of the seven interlace passes of a picture whose rows hold
// `pixelBytes` bytes a pixel (depths of 8 and 16 only).
std::vector<Bytes> adam7(const std::vector<Bytes>& rows, std::uint32_t width, int pixelBytes);

}  // namespace strview::test
