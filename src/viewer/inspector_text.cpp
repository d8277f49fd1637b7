// SPDX-License-Identifier: MIT
#include "viewer/inspector_text.h"

#include "viewer/page_grid.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <charconv>

namespace strview {

namespace {

std::string decimal(std::uint64_t value)
{
    return std::to_string(value);
}

std::string hex(std::uint64_t value, int digits)
{
    char text[24];
    // Sixteen digits are the most a 64-bit value takes, so the buffer is large enough. to_chars
    // writes no closing zero, which is why the end pointer bounds the loops below.
    const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    std::string out = "0x";
    // The digits asked for are a minimum: 0x1F with 4 gives 0x001F, while a longer value is
    // written in full.
    for (auto n = end - text; n < digits; ++n)
        out += '0';
    for (const char* c = text; c != end; ++c)
        out += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
    return out;
}

// How the stored value reads: a palette index, or the pixel word in hex.
std::string storedValueText(const PixelForm& form, std::uint32_t value)
{
    if (form.isIndexed())
        return uiText(STRVIEW_TEXT("index %1"), {decimal(value)});
    if (form.bitsPerPixel == 16)
        return uiText(STRVIEW_TEXT("word %1"), {hex(value, 4)});
    // Four bits to a hex digit, so a 24-bit pixel is padded to 6 digits.
    return uiText(STRVIEW_TEXT("value %1"), {hex(value, form.bitsPerPixel / 4)});
}

}  // namespace

std::uint32_t storedPixelValue(const Picture& picture, int x, int y)
{
    // Outside the picture the answer is 0, which a pixel inside can hold too; describePixel()
    // checks the bounds itself before it asks.
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return 0;
    const std::uint8_t* row = picture.row(y);
    const auto px = static_cast<unsigned>(x);
    const int bits = picture.form().bitsPerPixel;
    // Below 8 bits several pixels share a byte, so the whole-byte reading further down can't pick
    // one out.
    if (bits < 8)
        return paletteIndexAt(row, bits, x);
    const unsigned bytes = static_cast<unsigned>(bits) / 8;
    const std::uint8_t* at = row + px * bytes;
    std::uint32_t value = 0;
    // The lowest byte comes first, whatever the machine's own byte order: the bytes 34 12 in hex
    // read as 0x1234.
    for (unsigned i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

std::string describePicture(const Picture& picture, const PictureOrigin& origin)
{
    // A picture from no file gets an empty text.
    if (origin.file.empty())
        return {};
    return uiText(STRVIEW_TEXT("%1 x %2 pixels, %3, %4"), {decimal(static_cast<std::uint64_t>(picture.width())),
                                                           decimal(static_cast<std::uint64_t>(picture.height())),
                                                           pixelFormName(picture.form()), fileNameOf(origin.file)});
}

std::string describePixel(const Picture& picture, const PictureOrigin& origin, int x, int y, bool withPage)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return {};
    // The colour shown and the stored value come from separate reads: for an indexed picture the
    // first is a colour and the second the index behind it.
    const Bgr colour = picture.pixel(x, y);
    std::string text = uiText(STRVIEW_TEXT("x %1, y %2 | R %3, G %4, B %5 | %6"),
                              {decimal(static_cast<std::uint64_t>(x)), decimal(static_cast<std::uint64_t>(y)),
                               decimal(colour.r), decimal(colour.g), decimal(colour.b),
                               storedValueText(picture.form(), storedPixelValue(picture, x, y))});
    // The offset is given only where the origin knows how the pixels lie in the file. Its hex form
    // is not padded, as offsets have no fixed width.
    if (origin.stored) {
        const std::uint64_t offset = origin.stored->at(x, y);
        text += uiText(STRVIEW_TEXT(" | file offset %1 (%2)"), {decimal(offset), hex(offset, 1)});
    }
    // The row alone decides the page, since the pages are stacked one below another.
    if (withPage && origin.stackedPages)
        text += uiText(STRVIEW_TEXT(" | page %1"), {decimal(static_cast<std::uint64_t>(pageOfRow(y)))});
    return text;
}

}  // namespace strview
