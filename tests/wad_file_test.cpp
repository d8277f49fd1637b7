// SPDX-License-Identifier: MIT
#include "formats/wad/wad_file.h"
#include "formats/registry.h"

#include "core/errors.h"
#include "formats/wad/wad_layout.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;

using fixture::operator+;

// Checks that WAD files open as 256-pixel-wide pictures and that saving a picture replaces the
// whole rows of an existing file's block and nothing else. The helpers build a file from patterned
// bytes: two 4-byte fields, 8 bytes per entry, a 4-byte block size, then the block, which so
// starts at 12 + 8N for N entries. The file tests put those bytes in a temporary folder, go
// through readPicture or writePicture, and compare with bytes worked out separately. The file
// stores red first and the picture blue first, so expected values swap the outer bytes of each
// pixel. A save needs the file to be there already, and a refused save must leave it byte for byte
// as it was.
Bytes countingBytes(std::size_t n, unsigned seed = 0)
{
    return fixture::patternBytes(n, {.seed = seed});
}

// The start of a WAD file: first word, entry count, the entries, the block
// size. Every entry holds 768 where a size field would sit, so a walk that
// lands in the entries reads a block of one row and shows it.
Bytes wadHeader(std::uint32_t entryCount, std::uint32_t blockSize)
{
    return fixture::Wad{
        .firstWord = 0x52415721, .entries = fixture::wadEntries(entryCount, 0xA0A0A0A0), .blockSize = blockSize}
        .header();
}

// The picture's bytes for the whole rows of a block: blue, green, red.
Bytes asPictureBytes(const Bytes& block)
{
    // Integer division drops the part row at the end: 2404 bytes keep 2404 / 768 * 768 = 2304, and
    // 767 bytes keep none.
    Bytes out(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(block.size() / 768 * 768));
    // Adding 2 to i, rather than subtracting 2 from the size, keeps the unsigned comparison right
    // for an empty block.
    for (std::size_t i = 0; i + 2 < out.size(); i += 3)
        std::swap(out[i], out[i + 2]);
    return out;
}

// Copies the picture's whole buffer, so a comparison also catches a wrong byte count, not just
// wrong colours.
Bytes bitsOf(const Picture& picture)
{
    return Bytes(picture.bits(), picture.bits() + picture.byteCount());
}

// A picture with patterned content, for saves. A height of 0 gives an empty picture, which skips
// the fill and is returned as it is.
Picture picture24(int width, int height)
{
    Picture picture = Picture::blank(PixelForm::bgr24(), width, height);
    if (!picture.isEmpty()) {
        const Bytes bytes = countingBytes(picture.byteCount(), 5);
        std::copy(bytes.begin(), bytes.end(), picture.mutableBits());
    }
    return picture;
}

using test::messageOf;

TEST(ReadWad, WalksTheHeaderAndReadsTheWholeRows)
{
    // blockSize is what the header claims and blockBytesInFile what is really there; the two
    // differ only where the file ends early. The height follows from the claim alone, as blockSize
    // / 768 rounded down.
    struct Case {
        const char* what;
        std::uint32_t entries;
        std::uint32_t blockSize;
        std::size_t blockBytesInFile;
        int height;
    };
    const Case cases[] = {
        {"no entries, 256 x 256", 0, 196608, 196608, 256},
        {"three entries", 3, 1536, 1536, 2},
        {"a block of no rows", 2, 0, 0, 0},
        {"a block short of one row", 0, 767, 767, 0},
        {"S not a multiple of 768", 1, 768 * 3 + 100, 768 * 3 + 100, 3},
        // The bytes after the last whole row are never read, so they need not be there.
        {"the file ends after the whole rows", 4, 768 * 2 + 500, 768 * 2 + 20, 2},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Bytes block = countingBytes(c.blockBytesInFile);
        // The three 9s after the block would show up in the picture if the reader took too much.
        // In the last case they still leave the file short of its claim: 1556 + 3 bytes against
        // 2036.
        test::writeFile(dir / "a.wad", wadHeader(c.entries, c.blockSize) + block + Bytes{9, 9, 9});
        const Picture picture = readPicture(FileKind::wad, dir / "a.wad").picture;
        EXPECT_EQ(picture.width(), 256) << c.what;
        EXPECT_EQ(picture.height(), c.height) << c.what;
        EXPECT_EQ(picture.form(), PixelForm::bgr24()) << c.what;
        // For the cases without a whole row both sides are empty, so a picture of no rows must
        // also have no bytes.
        EXPECT_EQ(bitsOf(picture), asPictureBytes(block)) << c.what;
    }
}

TEST(ReadWad, EachPixelIsFoundAtItsOffsetInTheFile)
{
    struct Case {
        std::uint32_t entries;
        std::uint32_t blockSize;
        std::uint64_t blockOffset;
    };
    TempDir dir;
    // The offsets are 12 + 8N: 12 for no entries, 12 + 24 = 36 for three and 12 + 560 = 572 for
    // seventy.
    for (const Case c : {Case{0, 768 * 3, 12}, Case{3, 768 * 3 + 100, 36}, Case{70, 768 * 3, 572}}) {
        const Bytes file = wadHeader(c.entries, c.blockSize) + countingBytes(c.blockSize) + Bytes{1, 2};
        test::writeFile(dir / "a.wad", file);
        const OpenedPicture read = readPicture(FileKind::wad, dir / "a.wad");
        EXPECT_EQ(read.info.stored->firstRow, c.blockOffset) << c.entries;
        // Both ends of the first row, a pixel inside the second and the last pixel of the third.
        // All three blocks have exactly three whole rows, so y must stay below 3.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{255, 0}, std::pair{17, 1}, std::pair{255, 2}}) {
            // The offset is that of the pixel's first byte in the file. With no entries, (17, 1)
            // is at 12 + 768 + 3 * 17 = 831.
            const std::uint64_t at = read.info.stored->at(x, y);
            // Stops the test before the next check would index past the end of the file's bytes.
            ASSERT_LE(at + 3, file.size());
            EXPECT_EQ(read.picture.pixel(x, y), (Bgr{.b = file[at + 2], .g = file[at + 1], .r = file[at]}))
                << c.entries << ": " << x << ", " << y;
        }
    }
}

TEST(WadFiles, FirstPixelKeepsItsColourBothWays)
{
    // Three entries: the block size sits at offset 32 and the block starts at 36.
    Bytes file = countingBytes(36 + 768 + 4);
    // The entry count is stored low byte first. It has to be set by hand, because the counting
    // pattern would otherwise be taken as a count.
    file[4] = 3, file[5] = 0, file[6] = 0, file[7] = 0;
    // Low byte first again: 0x00 + 0x03 * 256 = 768, a block of exactly one row.
    file[32] = 0x00, file[33] = 0x03, file[34] = 0, file[35] = 0;  // 768
    file[36] = 10, file[37] = 20, file[38] = 30;
    TempDir dir;
    test::writeFile(dir / "a.wad", file);

    const Picture picture = readPicture(FileKind::wad, dir / "a.wad").picture;
    ASSERT_EQ(picture.height(), 1);
    EXPECT_EQ(picture.pixel(0, 0), (Bgr{.b = 30, .g = 20, .r = 10}));
    EXPECT_EQ(bitsOf(picture)[0], 30) << "the picture stores blue first";

    // Only the first pixel is set. The others keep the colour a blank picture starts with, which
    // the check on the rest of the row relies on.
    Picture fresh = Picture::blank(PixelForm::bgr24(), 256, 1);
    fresh.mutableBits()[0] = 30, fresh.mutableBits()[1] = 20, fresh.mutableBits()[2] = 10;
    // Saves over the file made above. The header and the last four bytes can only come from that
    // file, since the picture doesn't hold them.
    writePicture(FileKind::wad, dir / "a.wad", fresh);
    const Bytes written = test::readFile(dir / "a.wad");
    // The ranges below are built from fixed offsets into the written bytes, so a wrong length has
    // to end the test here.
    ASSERT_EQ(written.size(), file.size());
    EXPECT_EQ(Bytes(written.begin() + 36, written.begin() + 39), (Bytes{10, 20, 30}));
    EXPECT_EQ(Bytes(written.begin() + 39, written.begin() + 36 + 768), Bytes(768 - 3, 0xFF)) << "the rest is white";
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 36), Bytes(file.begin(), file.begin() + 36));
    EXPECT_EQ(Bytes(written.end() - 4, written.end()), Bytes(file.end() - 4, file.end()));
}

// Each of these runs out of file in the header or the rows. Entry counts that
// carry 8 + 8N past 2^32 would, wrapped, land on a zero block size at offset 0
// or 8 and open as an empty picture.
TEST(WadFiles, AHeaderOrRowsPastTheEndAreReadBeyondEndOfFile)
{
    struct Case {
        const char* what;
        Bytes file;
        bool headerFails;  // else the rows are missing, which a save fills in
    };
    // With an 8-byte start this makes a 72-byte file. Nine entries put the size field at 8 + 72 =
    // 80, and eight put it at 72, the first byte past the end. For N = 2^29 - 1, 8 + 8N is exactly
    // 2^32, which wraps to 0; for N = 2^29 it wraps to 8.
    const Bytes zeros(64, 0);
    const Case cases[] = {
        {"an empty file", {}, true},
        {"3 bytes", {1, 2, 3}, true},
        {"4 bytes", {1, 2, 3, 4}, true},
        {"7 bytes", {1, 2, 3, 4, 0, 0, 0}, true},
        {"a cut size field", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, true},
        {"entries past the end", Bytes{0, 0, 0, 0, 9, 0, 0, 0} + zeros, true},
        {"the size field just past the end", Bytes{0, 0, 0, 0, 8, 0, 0, 0} + zeros, true},
        {"N = 2^28", Bytes{0, 0, 0, 0, 0, 0, 0, 0x10} + zeros, true},
        {"N = 2^29 - 1", Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x1F} + zeros, true},
        {"N = 2^29", Bytes{0, 0, 0, 0, 0, 0, 0, 0x20} + zeros, true},
        {"N = 2^32 - 1", Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF} + zeros, true},
        {"the last row one byte short", wadHeader(2, 1536) + countingBytes(1535), false},
        {"one row of two", wadHeader(0, 1536) + countingBytes(768 + 10), false},
        {"the largest block size", wadHeader(0, 0xFFFFFFFF) + countingBytes(1000), false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        test::writeFile(dir / "a.wad", c.file);
        // The largest block size claims far more than a picture may hold, yet the message is still
        // the one for a short file, so the file's length is judged before the size limit.
        EXPECT_EQ(messageOf([&] { readPicture(FileKind::wad, dir / "a.wad").picture; }), "Read beyond end of file")
            << c.what;
        if (c.headerFails) {
            // The picture is empty, but the error is about the file: the header is walked before
            // the picture is judged.
            EXPECT_EQ(messageOf([&] { writePicture(FileKind::wad, dir / "a.wad", picture24(256, 0)); }),
                      "Read beyond end of file")
                << c.what;
            EXPECT_EQ(test::readFile(dir / "a.wad"), c.file) << c.what;
        }
    }
}

// A stream's start, fed a file's first bytes in pieces, finds the block
// exactly where the table's walk of those bytes finds it, and not before:
// cut at every byte, and with entry counts whose size field lands on an
// entry that looks like a size.
TEST(ReadWad, AStreamFindsTheBlockWhereTheTableWalkDoes)
{
    // Headers alone, with no block after them: 12, 20 and 60 bytes. The block's offset is known
    // once the size field is complete, so the walk succeeds only at the full length. The last one
    // claims 100 bytes, which is a found block with no rows.
    const Bytes files[] = {wadHeader(0, 768 * 2), wadHeader(1, 768 * 3 + 7), wadHeader(6, 100)};
    for (const Bytes& file : files)
        for (std::size_t length = 0; length <= file.size(); ++length)
            for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{5}, file.size()}) {
                // The table's walk sees just the first `length` bytes, as if the file ended there,
                // and the stream is fed the same bytes.
                const std::span<const std::uint8_t> cut(file.data(), length);
                MemorySource source(cut);
                const auto walked = readWadTable(source);
                const auto start = startStream(FileKind::wad);
                // The last piece is cut to what remains: 20 bytes in pieces of 3 end with a piece
                // of 2. For a length of 0 nothing is fed, and the stream must then report no rows.
                for (std::size_t at = 0; at < length; at += piece)
                    start->take(cut.data() + at, std::min(piece, length - at));
                const std::string what = std::to_string(file.size()) + " bytes cut at " + std::to_string(length) +
                                         ", pieces of " + std::to_string(piece);
                ASSERT_EQ(start->rows().has_value(), walked.has_value()) << what;
                // Both agree here that the block isn't found yet, so there is no offset to
                // compare.
                if (!walked)
                    continue;
                EXPECT_EQ(start->rows()->first, walked->offset) << what;
                EXPECT_EQ(start->rows()->rows, walked->rows()) << what;
                EXPECT_EQ(start->rows()->rowBytes, kWadRowBytes) << what;
            }
}

TEST(ReadWad, ABlockTooLargeForAPictureIsRefusedBeforeItIsRead)
{
    TempDir dir;
    // One row more than fits in kMaxPixelBytes, so the smallest block of whole rows that goes over
    // the limit.
    const std::uint32_t rows = kMaxPixelBytes / 768 + 1;
    {
        // A sparse file: it holds every row by its size, but takes no disk.
        const Bytes header = wadHeader(0, rows * 768);
        // The inner scope closes the stream, which flushes it, before the file is opened for
        // reading.
        std::ofstream out(dir / "huge.wad", std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        // Seeks to the last byte of the last row, so that the single byte put there gives the file
        // exactly its header and rows. With a shorter file the error would be the one for reading
        // past the end.
        out.seekp(static_cast<std::streamoff>(header.size()) + std::streamoff{rows} * 768 - 1);
        out.put('\0');
    }
    EXPECT_EQ(messageOf([&] { readPicture(FileKind::wad, dir / "huge.wad").picture; }), kOutOfResources);
}

TEST(WriteWad, OnlyTheEditedPixelsChange)
{
    struct Case {
        const char* what;
        std::uint32_t entries;
        std::uint32_t blockSize;
        std::size_t blockBytesInFile;
        std::size_t tail;
    };
    const Case cases[] = {
        {"256 x 256 with a remainder", 5, 196608, 196608, 1000},
        {"S not a multiple of 768", 1, 768 * 3 + 100, 768 * 3 + 100, 30},
        {"the file ends inside the bytes after the rows", 0, 768 * 2 + 500, 768 * 2 + 7, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Bytes header = wadHeader(c.entries, c.blockSize);
        // The tail uses another seed than the block, so bytes moved from one to the other would be
        // noticed.
        const Bytes original = header + countingBytes(c.blockBytesInFile) + countingBytes(c.tail, 99);
        test::writeFile(dir / "a.wad", original);

        Picture picture = readPicture(FileKind::wad, dir / "a.wad").picture;
        // Saving the unedited picture swaps the colours back, so the file must come out identical,
        // with the bytes after the whole rows and the tail included.
        writePicture(FileKind::wad, dir / "a.wad", picture);
        EXPECT_EQ(test::readFile(dir / "a.wad"), original) << c.what << ": open and save change nothing";

        // Top-left, bottom-right and one in the middle, as a paint program would.
        Bytes expected = original;
        const int last = picture.height() - 1;
        // With 256 rows the edits fall in rows 0, 255 and 127; with three rows in 0, 2 and 1.
        const std::pair<int, int> edits[] = {{0, 0}, {255, last}, {77, last / 2}};
        for (const auto& [x, y] : edits) {
            std::uint8_t* px = picture.mutableRow(y) + 3 * x;
            px[0] = 0xB1, px[1] = 0x61, px[2] = 0x21;
            // The header's length is the block's offset. In the first case that is 12 + 40 = 52,
            // so pixel (77, 127) is at 52 + 97536 + 231 = 97819.
            const std::size_t at = header.size() + 768 * static_cast<std::size_t>(y) + 3 * x;
            // The same colour as set in the picture, in the file's order with red first. Since
            // `expected` began as a copy of the original, a change to any other byte fails the
            // comparison.
            expected[at] = 0x21, expected[at + 1] = 0x61, expected[at + 2] = 0xB1;
        }
        writePicture(FileKind::wad, dir / "a.wad", picture);
        EXPECT_EQ(test::readFile(dir / "a.wad"), expected) << c.what;
    }
}

TEST(WriteWad, PicturesOfOtherFormsAreConverted)
{
    // The three channels run differently over the palette, so mixed-up channels or a wrong index
    // give different bytes.
    std::vector<Bgr> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = Bgr{.b = static_cast<std::uint8_t>(i),
                         .g = static_cast<std::uint8_t>(255 - i),
                         .r = static_cast<std::uint8_t>(i / 2)};
    Picture indexed = Picture::blank(PixelForm::indexed(8, palette), 256, 3);
    Picture xrgb = Picture::blank(PixelForm::xrgb32(), 256, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x) {
            // The cast wraps at 256, and fromIndexed repeats that with a mask. Pixel (255, 2) has
            // index 269 - 256 = 13, so the file must hold 6, 242, 13.
            indexed.mutableRow(y)[x] = static_cast<std::uint8_t>(x + 7 * y);
            std::uint8_t* px = xrgb.mutableRow(y) + 4 * x;
            // Blue, green and red come first; the fourth byte, 0x33, has no place in the file and
            // must not appear there.
            px[0] = static_cast<std::uint8_t>(x), px[1] = static_cast<std::uint8_t>(y);
            px[2] = static_cast<std::uint8_t>(x ^ 0x5A), px[3] = 0x33;
        }
    const auto fromIndexed = [](int x, int y) {
        const int i = (x + 7 * y) & 0xFF;
        return Bytes{static_cast<std::uint8_t>(i / 2), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i)};
    };
    const auto fromXrgb = [](int x, int y) {
        return Bytes{static_cast<std::uint8_t>(x ^ 0x5A), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x)};
    };
    // The two lambdas have different types, so std::function is what lets them share one array.
    // The pictures are held by pointer and must outlive the loop.
    const std::pair<const Picture*, std::function<Bytes(int, int)>> cases[] = {{&indexed, fromIndexed},
                                                                               {&xrgb, fromXrgb}};
    TempDir dir;
    for (const auto& [picture, rgbAt] : cases) {
        const Bytes header = wadHeader(1, 768 * 3);
        // Made anew for each form, so that the second save can't pass on rows left by the first.
        test::writeFile(dir / "a.wad", header + countingBytes(768 * 3) + Bytes{1, 2});
        writePicture(FileKind::wad, dir / "a.wad", *picture);
        Bytes expected = header;
        // Rows go top to bottom with no padding, 3 * 768 = 2304 bytes between the header and the
        // two bytes of the tail.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 256; ++x)
                expected = expected + rgbAt(x, y);
        EXPECT_EQ(test::readFile(dir / "a.wad"), (expected + Bytes{1, 2})) << picture->form().bitsPerPixel;
    }
}

TEST(WriteWad, APictureThatDoesNotFitIsRefusedAndTheFileUntouched)
{
    struct Case {
        std::uint32_t blockSize;
        Picture picture;
        const char* message;
    };
    // Width and height must both match exactly; a smaller picture is refused just like a larger
    // one. A 0 x 0 picture doesn't fit even a block of no rows, because that block still counts as
    // 256 wide.
    const Case cases[] = {
        {196608, picture24(320, 200), "The picture is 320 x 200 pixels, but the WAD file's block holds 256 x 256"},
        {196608, picture24(255, 256), "The picture is 255 x 256 pixels, but the WAD file's block holds 256 x 256"},
        {196608, picture24(256, 255), "The picture is 256 x 255 pixels, but the WAD file's block holds 256 x 256"},
        {196608, picture24(256, 257), "The picture is 256 x 257 pixels, but the WAD file's block holds 256 x 256"},
        {196608, Picture(), "The picture is 0 x 0 pixels, but the WAD file's block holds 256 x 256"},
        {0, Picture(), "The picture is 0 x 0 pixels, but the WAD file's block holds 256 x 0"},
        {767, picture24(256, 1), "The picture is 256 x 1 pixels, but the WAD file's block holds 256 x 0"},
        {768 * 2, Picture::blank(PixelForm::indexed(8, {}), 256, 3),
         "The picture is 256 x 3 pixels, but the WAD file's block holds 256 x 2"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Bytes original = wadHeader(2, c.blockSize) + countingBytes(c.blockSize) + Bytes{7, 7};
        test::writeFile(dir / "a.wad", original);
        EXPECT_EQ(messageOf([&] { writePicture(FileKind::wad, dir / "a.wad", c.picture); }), c.message);
        EXPECT_EQ(test::readFile(dir / "a.wad"), original) << c.message;
    }
}

// No output takes an empty picture, a WAD block of no rows included.
TEST(WriteWad, ABlockOfNoRowsTakesNoPicture)
{
    TempDir dir;
    // 500 bytes are less than one row, so this file opens as 256 x 0. Saving that picture back
    // passes the size comparison and is refused for being empty, with a message of its own.
    const Bytes original = wadHeader(0, 500) + countingBytes(500);
    test::writeFile(dir / "a.wad", original);
    EXPECT_EQ(messageOf([&] {
                  writePicture(FileKind::wad, dir / "a.wad", readPicture(FileKind::wad, dir / "a.wad").picture);
              }),
              "There is no picture to save");
    EXPECT_EQ(test::readFile(dir / "a.wad"), original);
}

// As Open WAD refuses it, and the file stays as it was.
TEST(WriteWad, AFileThatEndsInsideTheRowsIsRefused)
{
    TempDir dir;
    const Picture picture = picture24(256, 2);
    // The rows need 1536 bytes. The file holds none of them, part of the first row, or all but the
    // last byte. The claimed 1576 bytes make two rows, which matches the picture, so its size
    // can't be the reason for the refusal.
    for (const std::size_t present : {std::size_t{0}, std::size_t{700}, std::size_t{1535}}) {
        const Bytes old = wadHeader(3, 1536 + 40) + countingBytes(present);
        test::writeFile(dir / "a.wad", old);
        EXPECT_EQ(messageOf([&] { writePicture(FileKind::wad, dir / "a.wad", picture); }), "Read beyond end of file")
            << present;
        EXPECT_EQ(test::readFile(dir / "a.wad"), old) << present;
    }
}

TEST(WadFiles, AMissingFileIsFileNotFoundAndNothingIsMade)
{
    TempDir dir;
    EXPECT_EQ(messageOf([&] { readPicture(FileKind::wad, dir / "missing.wad").picture; }), "File not found");
    EXPECT_EQ(messageOf([&] { writePicture(FileKind::wad, dir / "missing.wad", picture24(256, 1)); }),
              "File not found");
    // A missing folder gives a different message from a missing file in a folder that exists.
    EXPECT_EQ(messageOf([&] { writePicture(FileKind::wad, dir / "no" / "a.wad", picture24(256, 1)); }),
              "Invalid filename");
    // The failed saves must leave neither the file, nor the folder "no", nor a scratch file.
    EXPECT_TRUE(test::listFolder(dir.path()).empty());
}

// Root may write any file, so when the tests run as root the read-only checks
// run in a child process that has given up root first.
void asOrdinaryUser(const std::function<bool()>& check)
{
    // The group has to go first: once the user id is given up, the process may no longer change
    // its group. Exit code 2 means root couldn't be dropped, 1 that the check failed. Leaving by
    // _exit runs no destructors in the child, so the parent's objects are not cleaned up there.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(2);
    ::_exit(check() ? 0 : 1);
}

TEST(WadFiles, AReadOnlyFileOpensButIsNotWritten)
{
    TempDir dir;
    const Bytes original = wadHeader(1, 768 * 2) + countingBytes(768 * 2);
    test::writeFile(dir / "ro.wad", original);
    // Other users get only the right to pass through the folder, which the child needs to reach
    // the file once it is no longer root.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    std::filesystem::permissions(dir / "ro.wad",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    // Read in the parent, so that in the second child only the save can raise an error.
    const Picture picture = readPicture(FileKind::wad, dir / "ro.wad").picture;

    EXPECT_EXIT(asOrdinaryUser([&] { return readPicture(FileKind::wad, dir / "ro.wad").picture.height() == 2; }),
                testing::ExitedWithCode(0), "");
    // Run by the file's owner rather than root, this check has a writable folder around a
    // read-only file, so the file's own permissions must be enough to refuse the save.
    EXPECT_EXIT(asOrdinaryUser([&] {
                    return messageOf([&] { writePicture(FileKind::wad, dir / "ro.wad", picture); }) ==
                           "File access denied";
                }),
                testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::readFile(dir / "ro.wad"), original);
}

TEST(SwapRedAndBlue, ExchangesTheOuterBytesOfEveryPixel)
{
    // Counts around the eight-pixel step, so the tail after the last full step is covered.
    for (const std::size_t count : {0, 1, 7, 8, 9, 15, 16, 17, 256 * 3 + 5}) {
        // With a count of 0 these four bytes are the whole buffer, and the call must change
        // nothing.
        Bytes bytes = countingBytes(count * 3 + 4);  // 4 bytes after the last pixel must stay
        Bytes expected = bytes;
        for (std::size_t i = 0; i < count; ++i)
            std::swap(expected[3 * i], expected[3 * i + 2]);
        // The second argument counts pixels, not bytes. The largest count, 773, is 96 full steps
        // of eight and a tail of five.
        swapRedAndBlue(bytes.data(), count);
        EXPECT_EQ(bytes, expected) << count;
    }
}

}  // namespace
}  // namespace strview
