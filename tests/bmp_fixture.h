#pragma once
// BMP files built field by field, for the tests of the BMP reader and writer.

#include "core/pixel_form.h"
#include "test_support.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace strview::test {

// A BMP file described field by field; build() lays it out. Larger headers
// carry the masks in their own fields, a 40-byte one after itself.
struct BmpFixture {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> masks{};
    Bytes palette{};  // the colour table's bytes as they stand in the file
    Bytes pixels{};
    std::optional<std::uint32_t> pixelOffset{};  // default: right after the table

    Bytes build() const
    {
        Bytes header;
        put32(header, headerSize);
        if (headerSize == 12) {
            put16(header, static_cast<std::uint32_t>(width));
            put16(header, static_cast<std::uint32_t>(height));
            put16(header, planes);
            put16(header, bitsPerPixel);
        } else {
            put32(header, static_cast<std::uint32_t>(width));
            put32(header, static_cast<std::uint32_t>(height));
            put16(header, planes);
            put16(header, bitsPerPixel);
            put32(header, compression);
            put32(header, 0);  // image size: not trusted, so left 0
            put32(header, 2835);
            put32(header, 2835);
            put32(header, coloursUsed);
            put32(header, 0);
            if (headerSize == 40)
                for (std::uint32_t m : masks)
                    put32(header, m);
            else
                for (std::size_t i = 0; i < masks.size() && header.size() < headerSize; ++i)
                    put32(header, masks[i]);
            while (header.size() < headerSize)
                header.push_back(0);
        }
        const auto tableEnd = static_cast<std::uint32_t>(14 + header.size() + palette.size());
        const std::uint32_t offset = pixelOffset.value_or(tableEnd);
        Bytes file{'B', 'M'};
        put32(file, static_cast<std::uint32_t>(offset + pixels.size()));
        put32(file, 0);
        put32(file, offset);
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), palette.begin(), palette.end());
        while (file.size() < offset)
            file.push_back(0);
        file.insert(file.end(), pixels.begin(), pixels.end());
        return file;
    }
};

// A colour table of 4-byte entries (blue, green, red, spare).
inline Bytes table(std::initializer_list<Bgr> colours)
{
    Bytes bytes;
    for (const Bgr& c : colours)
        bytes.insert(bytes.end(), {c.b, c.g, c.r, 0});
    return bytes;
}

}  // namespace strview::test
