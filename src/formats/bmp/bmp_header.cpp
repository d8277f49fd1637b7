// SPDX-License-Identifier: MIT
#include "formats/bmp/bmp_header.h"

#include "core/picture.h"
#include "core/errors.h"
#include "core/little_endian.h"

#include <algorithm>
#include <array>
#include <bit>

namespace strview::bmp {

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
// The largest information header, BITMAPV5HEADER.
constexpr std::uint32_t kMaxInfoHeaderBytes = 124;
// The most entries a colour table can have: an 8-bit index reaches 256.
constexpr std::uint32_t kMaxPaletteEntries = 256;

// The headers as they lie on disk, fields in file order.

struct FileHeader {  // BITMAPFILEHEADER
    std::uint8_t type[2];
    std::uint32_t fileSize;
    std::uint16_t reserved1;
    std::uint16_t reserved2;
    std::uint32_t pixelOffset;
};

struct CoreHeader {  // BITMAPCOREHEADER, OS/2 1.x: 12 bytes
    std::uint32_t size;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
};

// BITMAPINFOHEADER: 40 bytes, and the start of every larger header (V2 52,
// V3 56, OS/2 2.x 64, V4 108, V5 124).
struct InfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;  // negative: rows stored from the top down
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t imageSize;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t coloursUsed;
    std::uint32_t coloursImportant;
};

// The channel masks of 16 and 32-bit pixels: after a 40-byte header, or as
// the fields that follow the first 40 bytes of a V2 or larger header.
struct Masks {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
};

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,  // in an OS/2 2.x header this code means Huffman coding
    kJpeg = 4,       // in an OS/2 2.x header this code means 24-bit run-length coding
    kPng = 5,
    kAlphaBitFields = 6,
};

[[noreturn]] void notValid()
{
    throw Error(Fault::bitmapNotValid);
}
// A variant other programs write, which this one knows and does not read.
[[noreturn]] void unsupported(Unsupported variant)
{
    throw Error(variant);
}
[[noreturn]] void endsTooSoon()
{
    throw Error(Fault::streamRead);
}

// Little-endian fields taken one after another from bytes already in hand.
class Fields {
public:
    explicit Fields(const std::uint8_t* bytes)
        : at_(bytes)
    {
    }
    std::uint16_t u16()
    {
        const std::uint16_t v = load16(at_);
        at_ += 2;
        return v;
    }
    std::uint32_t u32()
    {
        const std::uint32_t v = load32(at_);
        at_ += 4;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

private:
    const std::uint8_t* at_;
};

// Copies exactly n bytes or raises "Stream read error": for the parts of a
// file whose end must not come early.
void readWhole(ByteSource& source, std::uint64_t offset, std::uint8_t* destination, std::size_t n)
{
    if (source.copy(offset, destination, n) != n)
        endsTooSoon();
}

FileHeader readFileHeader(ByteSource& source)
{
    std::array<std::uint8_t, kFileHeaderBytes> bytes{};
    const std::size_t got = source.copy(0, bytes.data(), bytes.size());
    // Something that isn't a BMP at all is told apart from a BMP cut short.
    if ((got >= 1 && bytes[0] != 'B') || (got >= 2 && bytes[1] != 'M'))
        notValid();
    if (got < bytes.size())
        endsTooSoon();
    Fields f(bytes.data() + 2);
    FileHeader h{{bytes[0], bytes[1]}, 0, 0, 0, 0};
    h.fileSize = f.u32();
    h.reserved1 = f.u16();
    h.reserved2 = f.u16();
    h.pixelOffset = f.u32();
    return h;
}

CoreHeader parseCoreHeader(const std::uint8_t* bytes)
{
    Fields f(bytes);
    CoreHeader h{};
    h.size = f.u32();
    h.width = f.u16();
    h.height = f.u16();
    h.planes = f.u16();
    h.bitCount = f.u16();
    return h;
}

InfoHeader parseInfoHeader(const std::uint8_t* bytes)
{
    Fields f(bytes);
    InfoHeader h{};
    h.size = f.u32();
    h.width = f.i32();
    h.height = f.i32();
    h.planes = f.u16();
    h.bitCount = f.u16();
    h.compression = f.u32();
    h.imageSize = f.u32();
    h.xPelsPerMeter = f.i32();
    h.yPelsPerMeter = f.i32();
    h.coloursUsed = f.u32();
    h.coloursImportant = f.u32();
    return h;
}

Masks parseMasks(const std::uint8_t* bytes)
{
    Fields f(bytes);
    Masks m{};
    m.red = f.u32();
    m.green = f.u32();
    m.blue = f.u32();
    return m;
}

bool isContiguous(std::uint32_t mask)
{
    if (mask == 0)
        return true;
    const std::uint32_t bits = mask >> std::countr_zero(mask);
    return (bits & (bits + 1)) == 0;  // 0b0111...1
}

// Masks are refused when a channel's bits aren't in one piece, when two
// channels share a bit, or when a mask reaches past the pixel's bits: such a
// file can't have been written on purpose, and a reader that guessed would
// show colours nobody meant. A zero mask is kept: that channel reads 0.
void checkMasks(const Masks& m, int bitsPerPixel)
{
    const std::uint32_t pixelBits = bitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (const std::uint32_t mask : {m.red, m.green, m.blue})
        if ((mask & ~pixelBits) != 0 || !isContiguous(mask))
            notValid();
    if ((m.red & m.green) != 0 || (m.red & m.blue) != 0 || (m.green & m.blue) != 0)
        notValid();
}

bool isKnownHeaderSize(std::uint32_t size)
{
    switch (size) {
    case 12:
    case 16:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: return true;
    default: return false;
    }
}

// The OS/2 2.x header is 64 bytes, or only its first 16 (up to the bit
// count), the fields left out being zero.
bool isOs2Header(std::uint32_t size)
{
    return size == 16 || size == 64;
}

// The header fields the rest of the reader needs, whichever header carried them.
struct Common {
    std::int64_t width;
    std::int64_t height;
    int planes;
    int bitsPerPixel;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
    std::uint32_t paletteEntryBytes;  // OS/2 1.x: blue, green, red; others add a spare byte
};

Common commonFields(const std::uint8_t* headerBytes, std::uint32_t headerSize)
{
    if (headerSize == 12) {
        const CoreHeader h = parseCoreHeader(headerBytes);
        return {h.width, h.height, h.planes, h.bitCount, kRgb, 0, 3};
    }
    // The bytes a shorter header leaves out read as zero (headerBytes is
    // zero-filled), so the 16-byte OS/2 2.x header parses as the 40-byte one.
    const InfoHeader h = parseInfoHeader(headerBytes);
    return {h.width, h.height, h.planes, h.bitCount, h.compression, h.coloursUsed, 4};
}

// How the pixel data are coded, from the bit count, the compression code and
// the kind of header (the OS/2 2.x header gives codes 3 and 4 other meanings).
Coding codingOf(int bitsPerPixel, std::uint32_t compression, bool os2)
{
    if (os2 && compression == kBitFields)
        unsupported(Unsupported::os2Huffman);
    if (os2 && compression == kJpeg) {
        if (bitsPerPixel != 24)
            notValid();
        return Coding::rle24;
    }
    if (compression == kJpeg)
        unsupported(Unsupported::jpegBmp);
    if (compression == kPng)
        return Coding::png;  // the bit count is the embedded file's business
    switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    case 64: unsupported(Unsupported::bits64);
    default: notValid();
    }
    switch (compression) {
    case kRgb: return Coding::plain;
    case kRle8:
        if (bitsPerPixel == 8)
            return Coding::rle8;
        break;
    case kRle4:
        if (bitsPerPixel == 4)
            return Coding::rle4;
        break;
    case kBitFields:
    case kAlphaBitFields:
        if (bitsPerPixel == 16 || bitsPerPixel == 32)
            return Coding::plain;
        break;
    default: break;  // the printer codes and unknown ones: not pictures at all
    }
    notValid();
}

}  // namespace

std::uint64_t checkedSize(std::uint64_t count, std::uint64_t unit, std::uint64_t plus)
{
    std::uint64_t product = 0;
    std::uint64_t sum = 0;
    if (__builtin_mul_overflow(count, unit, &product) || __builtin_add_overflow(product, plus, &sum))
        throw Error(Fault::outOfResources);
    return sum;
}

Sniffed sniffHeaders(ByteSource& source)
{
    std::array<std::uint8_t, kFileHeaderBytes + 4> head{};
    if (source.copy(0, head.data(), head.size()) != head.size() || head[0] != 'B' || head[1] != 'M')
        return Sniffed::no;
    return isKnownHeaderSize(load32(head.data() + kFileHeaderBytes)) ? Sniffed::yes : Sniffed::no;
}

Layout readLayout(ByteSource& source)
{
    const FileHeader fileHeader = readFileHeader(source);

    std::array<std::uint8_t, kMaxInfoHeaderBytes> headerBytes{};
    readWhole(source, kFileHeaderBytes, headerBytes.data(), 4);
    const std::uint32_t headerSize = Fields(headerBytes.data()).u32();
    if (!isKnownHeaderSize(headerSize))
        notValid();
    readWhole(source, kFileHeaderBytes, headerBytes.data(), headerSize);

    const Common h = commonFields(headerBytes.data(), headerSize);
    if (h.planes != 1)
        notValid();

    Layout layout;
    layout.coding = codingOf(h.bitsPerPixel, h.compression, isOs2Header(headerSize));
    if (h.width < 0)
        notValid();
    layout.width = h.width;
    layout.topDown = h.height < 0;
    layout.height = h.height < 0 ? -h.height : h.height;  // widened first: -INT32_MIN fits
    // Run-length data go from the bottom row up by their nature.
    if (layout.topDown && layout.coding != Coding::plain && layout.coding != Coding::png)
        notValid();

    std::uint64_t tableStart = kFileHeaderBytes + headerSize;
    Masks masks{};
    const bool hasMasks =
        layout.coding == Coding::plain && (h.compression == kBitFields || h.compression == kAlphaBitFields);
    if (hasMasks) {
        if (headerSize == 40) {
            // The alpha mask that the second code adds is read past, not used.
            const std::uint32_t maskBytes = h.compression == kAlphaBitFields ? 16 : 12;
            std::array<std::uint8_t, 16> bytes{};
            readWhole(source, tableStart, bytes.data(), maskBytes);
            masks = parseMasks(bytes.data());
            tableStart += maskBytes;
        } else {
            masks = parseMasks(headerBytes.data() + 40);
        }
        checkMasks(masks, h.bitsPerPixel);
    }

    // 16, 24 and 32-bit files may carry a colour table as a hint for screens
    // with few colours; it is passed over.
    const bool indexed = layout.coding != Coding::png && layout.coding != Coding::rle24 && h.bitsPerPixel <= 8;
    std::uint64_t declaredEntries = h.coloursUsed;
    std::uint32_t reachable = 0;
    if (indexed) {
        reachable = 1u << h.bitsPerPixel;
        // A table longer than the bits can index is read for its first
        // entries; one longer than the whole file is a count nobody meant.
        if (h.coloursUsed > reachable && checkedSize(h.coloursUsed, h.paletteEntryBytes, tableStart) > source.size())
            notValid();
        if (h.coloursUsed == 0)
            declaredEntries = reachable;
    }

    // An offset of 0 is left by some writers: the pixels follow the table.
    if (fileHeader.pixelOffset == 0)
        layout.pixelOffset = checkedSize(declaredEntries, h.paletteEntryBytes, tableStart);
    else if (fileHeader.pixelOffset < tableStart)
        notValid();  // pixels inside the headers
    else
        layout.pixelOffset = fileHeader.pixelOffset;

    if (indexed) {
        // A table that the pixel offset cuts short holds the entries before it.
        const std::uint64_t room = (layout.pixelOffset - tableStart) / h.paletteEntryBytes;
        const auto entries = static_cast<std::size_t>(std::min({declaredEntries, room, std::uint64_t{reachable}}));
        std::array<std::uint8_t, kMaxPaletteEntries * 4> bytes{};
        readWhole(source, tableStart, bytes.data(), entries * h.paletteEntryBytes);
        layout.palette.resize(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = bytes.data() + i * h.paletteEntryBytes;
            layout.palette[i] = Bgr{e[0], e[1], e[2]};
        }
    }

    // Refused before the row size is worked out and before anything is made.
    requireDimensionLimits(layout.width, layout.height);
    layout.fileRowBytes =
        checkedSize(static_cast<std::uint64_t>(layout.width), static_cast<std::uint64_t>(h.bitsPerPixel), 31) / 32 * 4;

    if (layout.coding == Coding::png) {
        // The embedded file's own header is read by the PNG reader; its bytes
        // end where the image size says, or with the file.
        const std::uint64_t total = source.size();
        const std::uint64_t rest = total > layout.pixelOffset ? total - layout.pixelOffset : 0;
        const std::uint32_t imageSize = Fields(headerBytes.data() + 20).u32();
        layout.embeddedBytes = imageSize != 0 && imageSize < rest ? imageSize : rest;
    }
    if (layout.coding != Coding::plain)
        layout.form = PixelForm::bgr24();
    else if (indexed)
        layout.form = PixelForm::indexed(h.bitsPerPixel, layout.palette);
    else if (hasMasks)
        layout.form = PixelForm::masked(h.bitsPerPixel, masks.red, masks.green, masks.blue);
    else if (h.bitsPerPixel == 16)
        layout.form = PixelForm::rgb15();
    else if (h.bitsPerPixel == 24)
        layout.form = PixelForm::bgr24();
    else
        layout.form = PixelForm::xrgb32();
    // Whether the whole picture fits in memory is for whoever holds it: the
    // rows are read a band at a time.
    return layout;
}

}  // namespace strview::bmp
