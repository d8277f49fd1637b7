// SPDX-License-Identifier: MIT
#include "formats/registry.h"

#include "core/colour.h"
#include "core/draw.h"
#include "core/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sys/resource.h>

namespace strview {
namespace {

using test::drawOnto;
using test::Bytes;
using test::TempDir;
using fixture::colourTable;
using Fixture = fixture::Bmp;

// The build must define STRVIEW_TEST_DATA as the folder that holds bmpsuite/g, bmpsuite/b and
// fuzz-regressions. The suite tests also compare the number of files in the two bmpsuite folders
// with their tables, so a file added there needs an entry in its table.
const std::filesystem::path kData = STRVIEW_TEST_DATA;

// The two texts divide the refusals below. The first is for headers whose values can't be right,
// the second for files that end before their headers, masks or colour table do. Pixel data that
// end early give neither: the picture opens and the rest reads as zero.
constexpr const char* kNotValid = "Bitmap image is not valid";
constexpr const char* kReadError = "Stream read error";

// The channels stand in the order blue, green, red, so red has its 255 last. That is also the byte
// order of a 24-bit pixel in the file, which lets these constants be compared with file bytes and
// copied into rows as they are.
constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kBlue{255, 0, 0};
constexpr Bgr kGrey{0x40, 0x50, 0x60};

// Lists the pixels row by row from the top, whatever order the file keeps its rows in, so pixel
// (x, y) is element y * width + x. The colours come from pixel(), which looks indices up in the
// palette; an indexed picture and its 24-bit copy therefore give equal lists. An empty picture
// gives an empty list.
std::vector<Bgr> colours(const Picture& picture)
{
    std::vector<Bgr> out;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            out.push_back(picture.pixel(x, y));
    return out;
}

using test::messageOf;

// --- Opening: every pixel form --------------------------------------------

TEST(OpenBitmap, EveryPixelFormOpensInItsOwnForm)
{
    // A case sets just the fixture fields that matter to it and leaves the others at the fixture's
    // defaults. The colours are listed from the top row down, while the pixel bytes of a file with
    // positive height start with the bottom row.
    struct Case {
        const char* name;
        Fixture file;
        PixelForm form;
        std::vector<Bgr> colours;  // rows from the top down
    };
    // Index 0 is red and index 1 blue, so a table read in the wrong order or with swapped channels
    // changes the colours expected below.
    const Bytes twoColours = colourTable({kRed, kBlue});
    // In the first case the bottom row is 0b1010'0000, bits 1, 0, 1, so blue, red, blue; the next
    // is 0b0110'0000, so red, blue, blue, and it comes first in the list. In 4 bits, 0x21 0x00
    // gives indices 2, 1, 0. With masks 4-4-4 the bytes 0x0F 0xF0 make the word 0xF00F: its top
    // four bits are alpha and passed over, and just the blue field is set.
    const Case cases[] = {
        {"1 bit, rows padded to 4 bytes, bottom row first",
         {.width = 3,
          .height = 2,
          .bitsPerPixel = 1,
          .palette = twoColours,
          .pixels = {0b1010'0000, 0, 0, 0, 0b0110'0000, 0, 0, 0}},
         PixelForm::indexed(1, {kRed, kBlue}),
         {kRed, kBlue, kBlue, kBlue, kRed, kBlue}},
        {"4 bits, two pixels a byte, high nibble first",
         {.width = 3,
          .height = 1,
          .bitsPerPixel = 4,
          .coloursUsed = 3,
          .palette = colourTable({kRed, kGreen, kBlue}),
          .pixels = {0x21, 0x00, 0, 0}},
         PixelForm::indexed(4, {kRed, kGreen, kBlue}),
         {kBlue, kGreen, kRed}},
        {"8 bits with a table shortened by colours used",
         {.width = 2, .height = 1, .bitsPerPixel = 8, .coloursUsed = 2, .palette = twoColours, .pixels = {1, 0, 0, 0}},
         PixelForm::indexed(8, {kRed, kBlue}),
         {kBlue, kRed}},
        {"16 bits plain: the 15-bit form",
         {.width = 2, .height = 1, .bitsPerPixel = 16, .pixels = {0xFF, 0x7F, 0x00, 0x7C}},
         PixelForm::rgb15(),
         {kWhite, kRed}},
        {"16 bits 565 after a 40-byte header",
         {.width = 3,
          .height = 1,
          .bitsPerPixel = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F},
          .pixels = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0}},
         PixelForm::masked(16, 0xF800, 0x07E0, 0x001F),
         {kRed, kGreen, kBlue}},
        {"16 bits with masks 4-4-4 (alpha-bit-fields code, alpha passed over)",
         {.width = 1,
          .height = 1,
          .bitsPerPixel = 16,
          .compression = 6,
          .masks = {0x0F00, 0x00F0, 0x000F, 0xF000},
          .pixels = {0x0F, 0xF0, 0, 0}},
         PixelForm::masked(16, 0x0F00, 0x00F0, 0x000F),
         {kBlue}},
        {"24 bits",
         {.width = 2, .height = 1, .pixels = {0x40, 0x50, 0x60, 0, 0, 255, 0, 0}},
         PixelForm::bgr24(),
         {kGrey, kRed}},
        {"24 bits with a colour table that is only a hint",
         {.width = 1, .height = 1, .coloursUsed = 2, .palette = twoColours, .pixels = {0x40, 0x50, 0x60, 0}},
         PixelForm::bgr24(),
         {kGrey}},
        {"32 bits plain",
         {.width = 1, .height = 1, .bitsPerPixel = 32, .pixels = {0x40, 0x50, 0x60, 0x99}},
         PixelForm::xrgb32(),
         {kGrey}},
        {"32 bits with masks in another order",
         {.width = 1,
          .height = 1,
          .bitsPerPixel = 32,
          .compression = 3,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
          .pixels = {0x60, 0x50, 0x40, 0}},
         PixelForm::masked(32, 0x000000FF, 0x0000FF00, 0x00FF0000),
         {kGrey}},
        {"top-down rows",
         {.width = 1, .height = -2, .pixels = {0, 0, 255, 0, 255, 0, 0, 0}},
         PixelForm::bgr24(),
         {kRed, kBlue}},
        {"OS/2 12-byte header with 3-byte table entries",
         {.headerSize = 12,
          .width = 2,
          .height = 1,
          .bitsPerPixel = 8,
          .palette = colourTable({kRed, kBlue}, 3),
          .pixels = {1, 0, 0, 0},
          .pixelOffset = 14 + 12 + 6},
         PixelForm::indexed(8, {kRed, kBlue}),
         {kBlue, kRed}},
        {"pixel data further on than the table's end",
         {.width = 1, .height = 1, .pixels = {0x40, 0x50, 0x60, 0}, .pixelOffset = 100},
         PixelForm::bgr24(),
         {kGrey}},
        {"pixel offset 0: the pixels follow the table",
         {.width = 1,
          .height = 1,
          .bitsPerPixel = 8,
          .coloursUsed = 2,
          .palette = twoColours,
          .pixels = {1, 0, 0, 0},
          .pixelOffset = 0},
         PixelForm::indexed(8, {kRed, kBlue}),
         {kBlue}},
        {"a table that the pixel offset cuts short after 2 entries",
         {.width = 2, .height = 1, .bitsPerPixel = 8, .palette = twoColours, .pixels = {1, 0, 0, 0}},
         PixelForm::indexed(8, {kRed, kBlue}),
         {kBlue, kRed}},
        {"an index past the table reads black",
         {.width = 2,
          .height = 1,
          .bitsPerPixel = 4,
          .coloursUsed = 2,
          .palette = twoColours,
          .pixels = {0x1F, 0, 0, 0}},
         PixelForm::indexed(4, {kRed, kBlue}),
         {kBlue, kBlack}},
    };
    for (const Case& c : cases) {
        // The built bytes are a temporary that lives to the end of this statement, which is after
        // readPicture has returned, so they are there for the whole read.
        const Picture picture = readPicture(FileKind::bmp, std::make_unique<MemorySource>(c.file.build())).picture;
        // Equality of forms takes in the palette, so for indexed cases this also checks the
        // table's colours and length. In the last case it shows that the table stays at two
        // entries although a pixel holds index 15.
        EXPECT_EQ(picture.form(), c.form) << c.name;
        EXPECT_EQ(colours(picture), c.colours) << c.name;
    }
}

// Runs one fixture through the five header sizes that can carry bit-field masks, then through the
// same headers without the bit-field code, and last reads a 64-byte header on its own.
TEST(OpenBitmap, EveryHeaderSizeGivesTheSamePicture)
{
    // A 565 picture: the masks stand after a 40-byte header, in the larger
    // headers' own fields otherwise; a V4 or V5 header's masks without the
    // bit-field code are passed over (plain 16 bits is the 15-bit form).
    for (std::uint32_t size : {40u, 52u, 56u, 108u, 124u}) {
        Fixture f{.headerSize = size,
                  .width = 3,
                  .height = 1,
                  .bitsPerPixel = 16,
                  .compression = 3,
                  .masks = {0xF800, 0x07E0, 0x001F},
                  .pixels = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0}};
        const Picture picture = readPicture(FileKind::bmp, std::make_unique<MemorySource>(f.build())).picture;
        EXPECT_EQ(picture.form(), PixelForm::masked(16, 0xF800, 0x07E0, 0x001F)) << size;
        EXPECT_EQ(colours(picture), (std::vector<Bgr>{kRed, kGreen, kBlue})) << size;
        // Just the compression code changes between the two builds. The masks stay set in the
        // fixture, so a reader that went by the masks and not by the code would give the 565 form
        // again where the 15-bit form is expected.
        f.compression = 0;
        EXPECT_EQ(readPicture(FileKind::bmp, std::make_unique<MemorySource>(f.build())).picture.form(),
                  PixelForm::rgb15())
            << size;
    }
    // The OS/2 2.x header shares the first 40 bytes.
    const Fixture os2{.headerSize = 64,
                      .width = 1,
                      .height = 1,
                      .bitsPerPixel = 8,
                      .coloursUsed = 1,
                      .palette = colourTable({kGrey}),
                      .pixels = {0, 0, 0, 0}};
    // One pixel of index 0 with a one-entry table: grey comes out only if the table is looked for
    // after the full 64 bytes of the header and not after the 40 it shares.
    EXPECT_EQ(colours(readPicture(FileKind::bmp, std::make_unique<MemorySource>(os2.build())).picture),
              std::vector<Bgr>{kGrey});
}

// Compares the rows as raw bytes and not as colours, so it also covers what colours() can't show:
// indices past the table, spare bits at the end of a row, and padding.
TEST(OpenBitmap, PlainRowsAreThePicturesPixelBytes)
{
    // An odd width in every form: the file's rows are padded to 4 bytes, the
    // picture's to 2, and every byte of the picture is set.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        const int width = 5;
        // The bytes of a row that hold pixels, against the row's length in the file. At 24 bits, 5
        // pixels use 15 bytes and the file's row is 16; at 1 bit they use 1 byte and the file's
        // row is 4.
        const std::size_t used = (static_cast<std::size_t>(width) * bits + 7) / 8;
        const std::size_t fileRow = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
        Bytes pixels(fileRow * 3);
        // The file's padding gets non-zero bytes too, so padding copied into the picture would
        // show in the check for zeros below. i * 7 + 1 first wraps to 0 at i = 73, and the longest
        // buffer here, at 32 bits, is 60 bytes.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 7 + 1);
        // A table of one entry leaves many of the indices in the pattern without a colour. Their
        // bytes must still reach the picture unchanged, as it is at the lookup that such an index
        // turns black.
        const Fixture f{.width = width,
                        .height = 3,
                        .bitsPerPixel = static_cast<std::uint16_t>(bits),
                        .coloursUsed = bits <= 8 ? 1u : 0u,
                        .palette = bits <= 8 ? colourTable({kGrey}) : Bytes{},
                        .pixels = pixels};
        const Picture picture = readPicture(FileKind::bmp, std::make_unique<MemorySource>(f.build())).picture;
        ASSERT_EQ(picture.height(), 3);
        for (int y = 0; y < 3; ++y) {
            // The file starts with the bottom row, so the picture's row y of 3 is the file's row 2
            // - y: the top row, y = 0, starts at 2 * fileRow.
            const std::uint8_t* fileRowStart = pixels.data() + fileRow * static_cast<std::size_t>(2 - y);
            Bytes expected(fileRowStart, fileRowStart + used);
            // A 16-bit pixel's top bit is alpha or unused, and the picture
            // holds it clear.
            if (bits == 16)
                for (std::size_t i = 1; i < expected.size(); i += 2)
                    expected[i] &= 0x7F;
            // Whole bytes are compared, so the bits after the last pixel count as well: three of
            // them at 1 bit a pixel, and the low half of the third byte at 4 bits.
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), picture.row(y))) << bits << " bits, row " << y;
            for (std::size_t i = used; i < picture.rowBytes(); ++i)
                EXPECT_EQ(picture.row(y)[i], 0) << bits << " bits: padding";
        }
    }
}

TEST(OpenBitmap, PixelDataThatStopShortReadAsZero)
{
    // Rows from the bottom up: the lowest row is whole, the next is cut after
    // one pixel, the top row is missing.
    const Fixture cut{.width = 2, .height = 3, .pixels = {255, 255, 255, 255, 255, 255, 0, 0, 0x40, 0x50, 0x60}};
    // Two pixels take 6 bytes and 2 of padding, so a row is 8 bytes and the 11 bytes given are one
    // row and one pixel. The list starts with the missing top row, black twice, then the cut row,
    // grey and black, then the whole white one.
    EXPECT_EQ(colours(readPicture(FileKind::bmp, std::make_unique<MemorySource>(cut.build())).picture),
              (std::vector<Bgr>{kBlack, kBlack, kGrey, kBlack, kWhite, kWhite}));

    // Pixel data said to start past the end of the file.
    const Fixture beyond{.width = 2,
                         .height = 1,
                         .bitsPerPixel = 8,
                         .coloursUsed = 1,
                         .palette = colourTable({kGrey}),
                         .pixelOffset = 1'000'000};
    Bytes bytes = beyond.build();
    // Keeps 58 bytes: the two headers and the single 4-byte table entry. The offset in the header
    // still says 1,000,000, so there is no pixel byte to read.
    bytes.resize(14 + 40 + 4);
    const Picture picture = readPicture(FileKind::bmp, std::make_unique<MemorySource>(bytes)).picture;
    // Missing data read as zero bytes, not as black: in an indexed picture a zero byte is index 0,
    // which is grey here.
    EXPECT_EQ(colours(picture), (std::vector<Bgr>{kGrey, kGrey})) << "index 0 of the table";
}

TEST(OpenBitmap, EmptyFilesAndEmptyPictures)
{
    TempDir dir;
    // A file of no bytes at all opens as an empty picture, where a file of one byte is refused in
    // BrokenHeadersAreRefusedWithTheirMessage. A length of zero therefore has to be told apart
    // before the header is read.
    test::writeFile(dir / "empty.bmp", {});
    const Picture nothing = readPicture(FileKind::bmp, dir / "empty.bmp").picture;
    EXPECT_TRUE(nothing.isEmpty());
    EXPECT_EQ(nothing.width(), 0);
    EXPECT_EQ(nothing.height(), 0);

    // A header that gives width or height 0: an empty picture of that size.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{7, 0}}) {
        // One side of 0 is enough to make the picture empty, and the other side must be kept as
        // the header gives it: 0 x 5 stays 0 x 5 and doesn't become 0 x 0.
        const Picture picture =
            readPicture(FileKind::bmp, std::make_unique<MemorySource>(Fixture{.width = w, .height = h}.build()))
                .picture;
        EXPECT_TRUE(picture.isEmpty());
        EXPECT_EQ(picture.width(), w);
        EXPECT_EQ(picture.height(), h);
    }
}

// --- Opening: run-length compressed files ---------------------------------

TEST(OpenBitmap, RunLengthFilesOpenIn24Bits)
{
    struct Case {
        const char* name;
        int bits;
        int width;
        int height;
        Bytes data;
        std::vector<Bgr> colours;  // rows from the top down
    };
    // Entry 0 is grey: pixels the data never set show it.
    const auto g = kGrey;
    // The first case in steps: 3,1 draws three of index 1 in the bottom row, 0,0 ends the line,
    // 2,2 and 1,3 draw two of index 2 and one of index 3 above it, and 0,1 ends the picture. In
    // the jump case, 1,1 leaves the position at x = 1; 0,2,1,1 moves it one right and one up, so
    // the next pixel lands at x = 2 of the top row.
    const Case cases[] = {
        {"runs and end of line, bottom row first",
         8,
         3,
         2,
         {3, 1, 0, 0, 2, 2, 1, 3, 0, 1},
         {kBlue, kBlue, kBlack, kRed, kRed, kRed}},
        {"indices as they are, padded to an even count",
         8,
         4,
         1,
         {0, 3, 1, 2, 3, 0, 1, 1, 0, 1},
         {kRed, kBlue, kBlack, kRed}},
        {"a jump right and up leaves entry 0", 8, 3, 2, {1, 1, 0, 2, 1, 1, 1, 2, 0, 1}, {g, g, kBlue, kRed, g, g}},
        {"the data end early: the rest is entry 0", 8, 2, 2, {1, 2}, {g, g, kBlue, g}},
        {"a run past the right edge is cut off, not wrapped", 8, 2, 2, {5, 1, 0, 1}, {g, g, kRed, kRed}},
        {"rows past the top are ignored", 8, 1, 1, {1, 1, 0, 0, 1, 2, 0, 1}, {kRed}},
        {"an index past the table reads black", 8, 1, 1, {1, 200, 0, 1}, {kBlack}},
        {"4 bits: runs of two indices taking turns", 4, 5, 1, {5, 0x12, 0, 1}, {kRed, kBlue, kRed, kBlue, kRed}},
        {"4 bits: indices as they are, padded to a 16-bit boundary",
         4,
         4,
         1,
         {0, 3, 0x12, 0x30, 1, 0x11, 0, 1},
         {kRed, kBlue, kBlack, kRed}},
    };
    for (const Case& c : cases) {
        // Compression code 1 goes with 8 bits and code 2 with 4 bits. Entry 0 is grey and not
        // black, so that pixels the data never set can be told from those whose index is past the
        // four entries, which read black.
        const Fixture f{.width = c.width,
                        .height = c.height,
                        .bitsPerPixel = static_cast<std::uint16_t>(c.bits),
                        .compression = c.bits == 8 ? 1u : 2u,
                        .coloursUsed = 4,
                        .palette = colourTable({kGrey, kRed, kBlue, kBlack}),
                        .pixels = c.data};
        const Picture picture = readPicture(FileKind::bmp, std::make_unique<MemorySource>(f.build())).picture;
        // The file's pixels are indices, yet the picture must come out in 24 bits: run-length
        // files don't keep their indexed form as plain 4 and 8-bit files do.
        EXPECT_EQ(picture.form(), PixelForm::bgr24()) << c.name;
        EXPECT_EQ(colours(picture), c.colours) << c.name;
    }
}

// --- Opening: refusals ----------------------------------------------------

TEST(OpenBitmap, BrokenHeadersAreRefusedWithTheirMessage)
{
    // Starts from a header that opens, 2 x 2 in 24 bits with two rows of 8 bytes, and lets
    // `change` spoil it. What a case changes is then the reason for its refusal, so a new case
    // should leave the rest of the header valid.
    const auto with = [](auto change) {
        Fixture f{.width = 2, .height = 2, .pixels = Bytes(16)};
        change(f);
        return f.build();
    };
    // Takes the bytes by value, so `good`, `masked` and `indexed` stay whole for other cases.
    // `size` must be below the length, as resize would otherwise add zeros and cut nothing.
    const auto cut = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const Bytes good = with([](Fixture&) {});
    // Valid as it stands. The case that uses it cuts the file 6 bytes into the 12 bytes of masks,
    // in the middle of the second one.
    const Bytes masked = with([](Fixture& f) {
        f.bitsPerPixel = 16;
        f.compression = 3;
        f.masks = {0xF800, 0x07E0, 0x001F};
    });
    const Bytes indexed = with([](Fixture& f) {
        f.bitsPerPixel = 8;
        f.palette = colourTable({kRed, kBlue});
        // The offset leaves room for 256 entries of 4 bytes, so it doesn't shorten the table to
        // the two that are there. The case that cuts the file 5 bytes into the table then ends it
        // inside the second entry.
        f.pixelOffset = 14 + 40 + 1024;  // a table of 256 entries, of which 2 are there
    });
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The cuts are counted from the start of the file. 16 bytes are the 14-byte file header and
    // half of the 4-byte header size; 40 end 26 bytes into the 40-byte information header; 20 end
    // 6 bytes into the 12-byte one. A lone B may still be the start of a BMP and counts as cut
    // short, while a lone X can't.
    const Case cases[] = {
        {"not a BMP", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kNotValid},
        {"one byte that can't start a BMP", {'X'}, kNotValid},
        {"ends inside the file header", {'B', 'M', 1, 2, 3}, kReadError},
        {"just the letter B", {'B'}, kReadError},
        {"ends before the header size", cut(good, 16), kReadError},
        {"ends inside the information header", cut(good, 40), kReadError},
        {"OS/2 header cut short", cut(with([](Fixture& f) { f.headerSize = 12; }), 20), kReadError},
        {"unknown header size 66", with([](Fixture& f) { f.headerSize = 66; }), kNotValid},
        {"header size 0", with([](Fixture& f) { f.headerSize = 0; }), kNotValid},
        {"planes 0", with([](Fixture& f) { f.planes = 0; }), kNotValid},
        {"planes 3", with([](Fixture& f) { f.planes = 3; }), kNotValid},
        {"0 bits per pixel", with([](Fixture& f) { f.bitsPerPixel = 0; }), kNotValid},
        {"3 bits per pixel (2 bits open: bmp_variants_test)", with([](Fixture& f) { f.bitsPerPixel = 3; }), kNotValid},
        {"64 bits per pixel", with([](Fixture& f) { f.bitsPerPixel = 64; }), kNotValid},
        {"JPEG inside", with([](Fixture& f) { f.compression = 4; }), kNotValid},
        {"PNG inside", with([](Fixture& f) { f.compression = 5; }), kNotValid},
        {"an unknown compression code", with([](Fixture& f) { f.compression = 11; }), kNotValid},
        {"8-bit run-length code with 4 bits", with([](Fixture& f) {
             // Both codes are known ones and the bit count is allowed, so just the pairing can be
             // refused: code 1 packs one index a byte and needs 8 bits.
             f.bitsPerPixel = 4;
             f.compression = 1;
         }),
         kNotValid},
        {"4-bit run-length code with 24 bits", with([](Fixture& f) { f.compression = 2; }), kNotValid},
        {"bit fields with 24 bits", with([](Fixture& f) {
             // The masks are in one piece each and share no bits, so the refusal comes from the
             // bit count of 24 and not from the masks.
             f.compression = 3;
             f.masks = {0xFF, 0xFF00, 0xFF0000};
         }),
         kNotValid},
        {"OS/2 2.x Huffman coding", with([](Fixture& f) {
             // After a 64-byte OS/2 header, code 3 with 1 bit means Huffman coding and not bit
             // fields, so the code can't be judged without the header size.
             f.headerSize = 64;
             f.bitsPerPixel = 1;
             f.compression = 3;
         }),
         kNotValid},
        {"negative width", with([](Fixture& f) { f.width = -2; }), kNotValid},
        {"top-down run-length data", with([](Fixture& f) {
             f.bitsPerPixel = 8;
             f.compression = 1;
             // The same file with a height of 2 would be a plausible run-length picture; the
             // negative height is what rules it out, since run-length rows go from the bottom up.
             f.height = -2;
             f.palette = colourTable({kRed});
         }),
         kNotValid},
        {"masks that share bits", with([](Fixture& f) {
             f.bitsPerPixel = 16;
             f.compression = 3;
             // 0xF800 and 0x0FE0 both have bit 11, 0x0800. Each mask is in one piece, so the
             // overlap is the one thing wrong.
             f.masks = {0xF800, 0x0FE0, 0x001F};
         }),
         kNotValid},
        {"a mask in two pieces", with([](Fixture& f) {
             f.bitsPerPixel = 16;
             f.compression = 3;
             // The first mask has bits 12 to 15 and bit 0. The third gives up bit 0 so that no two
             // masks overlap, which leaves the gap as the only fault.
             f.masks = {0xF001, 0x07E0, 0x001E};
         }),
         kNotValid},
        {"a mask past 16 bits", with([](Fixture& f) {
             f.bitsPerPixel = 16;
             f.compression = 3;
             // The first mask covers bits 16 to 20, which a 16-bit pixel doesn't have; it would
             // pass as a mask of a 32-bit picture.
             f.masks = {0x1F0000, 0x07E0, 0x001F};
         }),
         kNotValid},
        {"ends inside the masks", cut(masked, 14 + 40 + 6), kReadError},
        {"ends inside the colour table", cut(indexed, 14 + 40 + 5), kReadError},
        {"more colours used than 8 bits reach", with([](Fixture& f) {
             f.bitsPerPixel = 8;
             // One more than the 256 values an 8-bit index can take, so this is the smallest count
             // that must be refused.
             f.coloursUsed = 257;
         }),
         kNotValid},
        {"a huge colours-used count", with([](Fixture& f) {
             f.bitsPerPixel = 1;
             // At 4 bytes an entry this table would be close to 16 GiB, a size that wraps in
             // 32-bit arithmetic. The count has to be held against the bit count before a table
             // size is worked out from it.
             f.coloursUsed = 0xFFFFFFFF;
         }),
         kNotValid},
        {"pixel data inside the headers", with([](Fixture& f) { f.pixelOffset = 30; }), kNotValid},
        {"pixel data inside the masks", with([](Fixture& f) {
             f.bitsPerPixel = 32;
             f.compression = 3;
             f.masks = {0xFF0000, 0xFF00, 0xFF};
             // The masks take the bytes from 54 to 66. An offset of 58 is past the 40-byte header
             // but points at the second mask, so the masks must be counted into the earliest place
             // pixels may start.
             f.pixelOffset = 58;
         }),
         kNotValid},
    };
    // messageOf gives "(no error)" when nothing is thrown, so a broken file that opened would show
    // up here as a wrong message.
    for (const Case& c : cases)
        EXPECT_EQ(messageOf([&] { readPicture(FileKind::bmp, std::make_unique<MemorySource>(c.file)).picture; }),
                  c.message)
            << c.name;
}

// Real variants that the program doesn't read: the window says what it has
// always said of them, strconv names the variant.
TEST(OpenBitmap, UnsupportedVariantsAreToldApartFromBrokenFiles)
{
    // `told` is the variant's part of the sentence describe() makes; the path before it and the
    // words after it are put together in the check.
    struct Case {
        Fixture file;
        Unsupported variant;
        const char* told;
    };
    // The first case has 0 bits per pixel, which is refused as not valid in a file without
    // compression. With code 4 it must be named as JPEG all the same, so the variant has to be
    // recognised before the bit count is turned down.
    const Case cases[] = {
        {{.bitsPerPixel = 0, .compression = 4}, Unsupported::jpegBmp, "JPEG-compressed BMP files"},
        {{.bitsPerPixel = 24, .compression = 4}, Unsupported::jpegBmp, "JPEG-compressed BMP files"},
        {{.bitsPerPixel = 64}, Unsupported::bits64, "64-bit BMP files"},
        {{.headerSize = 64, .bitsPerPixel = 1, .compression = 3},
         Unsupported::os2Huffman,
         "Huffman-coded (OS/2) BMP files"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Written to a real file and not read from memory, because describe() is expected to start
        // with the file's path.
        test::writeFile(dir / "v.bmp", c.file.build());
        try {
            readPicture(FileKind::bmp, dir / "v.bmp");
            // Reached only if no Error was thrown. Without it a file that opened would pass
            // unseen, as the checks stand in the catch block; it records the failure and the loop
            // goes on with the next case.
            ADD_FAILURE() << c.told << " opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Fault::unsupported) << c.told;
            EXPECT_EQ(e.unsupported(), c.variant) << c.told;
            EXPECT_EQ(e.message(), kNotValid) << c.told;
            EXPECT_EQ(e.describe(), (dir / "v.bmp").string() + ": " + c.told + " are not supported");
        }
    }
    // Broken files stay broken: a 2-bit run-length file, OS/2 run-length
    // coding of 8-bit rows, a bit count no variant has.
    for (const Fixture& broken :
         {Fixture{.bitsPerPixel = 2, .compression = 1}, Fixture{.headerSize = 64, .bitsPerPixel = 8, .compression = 4},
          Fixture{.bitsPerPixel = 7}}) {
        try {
            readPicture(FileKind::bmp, std::make_unique<MemorySource>(broken.build()));
            ADD_FAILURE() << "a broken file opened";
        } catch (const Error& e) {
            // The words can't tell the two apart, as an unsupported variant gives the same message
            // as a broken file. The kind is what differs, so the kind is compared.
            EXPECT_EQ(e.kind(), Fault::bitmapNotValid) << broken.bitsPerPixel << " " << broken.compression;
        }
    }
}

TEST(OpenBitmap, AbsurdPicturesAreRefusedBeforeAnythingIsMade)
{
    // Each of these would need from 1 GB to many terabytes of pixel memory,
    // yet the file is a few bytes long: refused from the header alone.
    struct Case {
        const char* name;
        Fixture file;
    };
    // Some cases lie right at a limit. 16384 x 16385 at 4 bytes is 1 GiB and one row of 64 KiB.
    // 20000 x 20000 would be 400 MB in the file's 8 bits but is 1.2 GB in the 24 bits that
    // run-length files open in, so the opened form is the one to measure. INT32_MIN has no
    // positive counterpart in an int, so the height can't simply be negated first.
    const Case cases[] = {
        {"width past the largest picture", {.width = (1 << 24) + 1, .height = 1}},
        {"height past the largest picture", {.width = 1, .height = (1 << 24) + 1}},
        {"the most negative height", {.width = 1, .height = INT32_MIN}},
        {"the largest width and height", {.width = INT32_MAX, .height = INT32_MAX, .bitsPerPixel = 32}},
        {"more pixel memory than the limit", {.width = 16384, .height = 16385, .bitsPerPixel = 32}},
        {"run-length data that ask for too much",
         {.width = 20000, .height = 20000, .bitsPerPixel = 8, .compression = 1}},
        {"an OS/2 header's largest sizes, 32 bits",
         {.headerSize = 12, .width = 65535, .height = 65535, .bitsPerPixel = 32}},
    };
    // The limit holds however the budget of a picture far larger than its
    // file (core/pixel_budget.h) is lifted; unlifted, that budget refuses
    // them first.
    for (const Case& c : cases) {
        // anySize lifts the budget that weighs the picture against the file's length. What still
        // refuses these files is the fixed limit, with its own message.
        EXPECT_EQ(messageOf([&] {
                      readPicture(FileKind::bmp, std::make_unique<MemorySource>(c.file.build()), {.anySize = true});
                  }),
                  kOutOfResources)
            << c.name;
        try {
            readPicture(FileKind::bmp, std::make_unique<MemorySource>(c.file.build()));
            ADD_FAILURE() << c.name << " opened";
        } catch (const Error& e) {
            // With the budget in force either check may be the first to refuse, so both kinds are
            // accepted. The message isn't compared, because the budget's words contain the
            // picture's numbers.
            EXPECT_TRUE(e.kind() == Fault::overBudget || e.kind() == Fault::outOfResources) << c.name;
        }
    }
}

TEST(OpenBitmap, AFileThatCantBeOpenedNamesIt)
{
    TempDir dir;
    // On Linux a folder can be opened for reading, and the failure comes with the first read. It
    // must still give the same words as a missing file, not a read error.
    std::filesystem::create_directory(dir / "folder.bmp");
    for (const auto& path : {dir / "missing.bmp", dir / "no folder" / "a.bmp", dir / "folder.bmp"})
        EXPECT_EQ(messageOf([&] { readPicture(FileKind::bmp, path).picture; }), "Cannot open file " + path.string());
}

TEST(OpenBitmap, FromAFileTheSameAsFromMemoryAcrossReadWindows)
{
    // Large enough that rows straddle the reader's window, and one picture
    // whose rows are each longer than the window.
    TempDir dir;
    // 301 pixels make rows of 903 bytes padded to 904, some 360 kB in 400 rows. 100,001 pixels
    // make rows of 300,004 bytes, so a single row needs several fills of the window.
    for (auto [w, h] : {std::pair{301, 400}, std::pair{100'001, 3}}) {
        const std::size_t fileRow = (3 * static_cast<std::size_t>(w) + 3) / 4 * 4;
        Bytes pixels(fileRow * static_cast<std::size_t>(h));
        // 251 is prime, so the pattern doesn't repeat at a power of two. Bytes taken from a place
        // that is off by such a distance would differ, where a pattern of period 256 could hide
        // the mistake.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i % 251);
        const Bytes bytes = Fixture{.width = w, .height = h, .pixels = pixels}.build();
        test::writeFile(dir / "big.bmp", bytes);
        const Picture fromFile = readPicture(FileKind::bmp, dir / "big.bmp").picture;
        const Picture fromMemory = readPicture(FileKind::bmp, std::make_unique<MemorySource>(bytes)).picture;
        // An ASSERT, because the comparison below walks both pictures by the first one's byte
        // count and would run past the end of a shorter second one.
        ASSERT_EQ(fromFile.byteCount(), fromMemory.byteCount());
        EXPECT_TRUE(std::equal(fromFile.bits(), fromFile.bits() + fromFile.byteCount(), fromMemory.bits())) << w;
        // The top row is the file's last.
        EXPECT_EQ(fromFile.row(0)[0], pixels[fileRow * static_cast<std::size_t>(h - 1)]) << w;
    }
}

// --- Where each pixel lies in the file -----------------------------------

// What a reader says of a pixel's place (the status bar's file offset) points
// at that pixel's own bytes, for every format whose pixels lie there as they
// are: STR, WAD, and plain BMP files whose rows go either way.
TEST(StoredPixels, PointAtEachPixelsOwnBytes)
{
    struct Case {
        const char* name;
        FileKind kind;
        Bytes file;
        // The picture keeps blue first, so the bytes of such a pixel have to be compared in
        // reverse.
        bool redFirst;  // the file's pixels are red, green, blue (WAD)
    };
    const Case cases[] = {
        {"STR", FileKind::str, fixture::strFile(3, 100), false},
        {"WAD", FileKind::wad, fixture::wadFile(5, 3, 100, 7), true},
        {"bottom-up BMP", FileKind::bmp, fixture::bmp24File(5, 3), false},
        {"top-down BMP", FileKind::bmp,
         Fixture{.width = 5, .height = -3, .pixels = fixture::patternBytes(3 * fixture::bmpRowBytes(24, 5))}.build(),
         false},
        {"8-bit BMP", FileKind::bmp, fixture::bmp8File(7, 3), false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The name has no extension, so it tells nothing of the format: the kind handed to
        // readPicture decides how the file is read.
        const auto path = dir / "picture";
        test::writeFile(path, c.file);
        const OpenedPicture read = readPicture(c.kind, path);
        // `stored` is optional and is dereferenced for each pixel below, so the test must stop
        // here if a reader didn't fill it in.
        ASSERT_TRUE(read.info.stored.has_value()) << c.name;
        // Whole bytes a pixel, so the check suits forms of 8 bits and more. At 1 or 4 bits this
        // would be 0 and the loop over the bytes would compare nothing.
        const auto pixelBytes = static_cast<std::size_t>(read.picture.form().bitsPerPixel / 8);
        for (int y = 0; y < read.picture.height(); ++y) {
            for (int x = 0; x < read.picture.width(); ++x) {
                const std::uint64_t at = read.info.stored->at(x, y);
                // Keeps the index into c.file below within the file: an offset too far on ends the
                // test here and doesn't read past the buffer.
                ASSERT_LE(at + pixelBytes, c.file.size()) << c.name << ": " << x << ", " << y;
                // For 3-byte pixels with red first, the picture's byte 0, blue, is held against
                // the file's byte 2, and byte 2, red, against byte 0.
                const std::uint8_t* pixel = read.picture.row(y) + pixelBytes * static_cast<std::size_t>(x);
                for (std::size_t i = 0; i < pixelBytes; ++i)
                    EXPECT_EQ(pixel[i], c.file[at + (c.redFirst ? pixelBytes - 1 - i : i)])
                        << c.name << ": " << x << ", " << y << ", byte " << i;
            }
        }
    }
}

// --- The BMP Suite --------------------------------------------------------

TEST(BmpSuite, EveryGoodFileOpensWithItsSizeAndForm)
{
    struct Expected {
        int width;
        int height;
        PixelForm form;  // the palette is compared by its size only
        std::size_t paletteSize;
    };
    // Makes the form with no palette, to match the opened form once its palette has been cleared
    // below.
    const auto indexed = [](int bits) { return PixelForm::indexed(bits, {}); };
    const PixelForm rgb565 = PixelForm::masked(16, 0xF800, 0x07E0, 0x001F);
    // The two run-length files are expected in 24 bits without a palette. rgb16bfdef and
    // rgb32bfdef are expected in the plain 15-bit and 32-bit forms, not as masked ones, so masks
    // equal to the defaults must lead to the same form as no masks.
    const std::map<std::string, Expected> expected = {
        {"pal1.bmp", {127, 64, indexed(1), 2}},
        {"pal1bg.bmp", {127, 64, indexed(1), 2}},
        {"pal1wb.bmp", {127, 64, indexed(1), 2}},
        {"pal4.bmp", {127, 64, indexed(4), 12}},
        {"pal4gs.bmp", {127, 64, indexed(4), 12}},
        {"pal4rle.bmp", {127, 64, PixelForm::bgr24(), 0}},
        {"pal8-0.bmp", {127, 64, indexed(8), 256}},
        {"pal8.bmp", {127, 64, indexed(8), 252}},
        {"pal8gs.bmp", {127, 64, indexed(8), 252}},
        {"pal8nonsquare.bmp", {127, 32, indexed(8), 252}},
        {"pal8os2.bmp", {127, 64, indexed(8), 256}},
        {"pal8rle.bmp", {127, 64, PixelForm::bgr24(), 0}},
        {"pal8topdown.bmp", {127, 64, indexed(8), 252}},
        {"pal8v4.bmp", {127, 64, indexed(8), 252}},
        {"pal8v5.bmp", {127, 64, indexed(8), 252}},
        {"pal8w124.bmp", {124, 61, indexed(8), 252}},
        {"pal8w125.bmp", {125, 62, indexed(8), 252}},
        {"pal8w126.bmp", {126, 63, indexed(8), 252}},
        {"rgb16-565.bmp", {127, 64, rgb565, 0}},
        {"rgb16-565pal.bmp", {127, 64, rgb565, 0}},
        {"rgb16.bmp", {127, 64, PixelForm::rgb15(), 0}},
        {"rgb16bfdef.bmp", {127, 64, PixelForm::rgb15(), 0}},
        {"rgb24.bmp", {127, 64, PixelForm::bgr24(), 0}},
        {"rgb24pal.bmp", {127, 64, PixelForm::bgr24(), 0}},
        {"rgb32.bmp", {127, 64, PixelForm::xrgb32(), 0}},
        {"rgb32bf.bmp", {127, 64, PixelForm::masked(32, 0xFF000000, 0x00000FF0, 0x00FF0000), 0}},
        {"rgb32bfdef.bmp", {127, 64, PixelForm::xrgb32(), 0}},
    };
    // The loop goes by the table, so without this count a file in the folder that has no entry
    // would never be opened.
    EXPECT_EQ(test::listFolder(kData / "bmpsuite" / "g").size(), expected.size());
    for (const auto& [name, e] : expected) {
        const Picture picture = readPicture(FileKind::bmp, kData / "bmpsuite" / "g" / name).picture;
        EXPECT_EQ(picture.width(), e.width) << name;
        EXPECT_EQ(picture.height(), e.height) << name;
        // Works on a copy, as the picture is const. The palette's size must be checked before the
        // clear, which then lets the rest of the form be compared with one that has no palette.
        PixelForm form = picture.form();
        EXPECT_EQ(form.palette.size(), e.paletteSize) << name;
        form.palette.clear();
        EXPECT_EQ(form, e.form) << name;
    }
}

TEST(BmpSuite, EveryBadFileIsRefusedOrOpensSafely)
{
    // What each broken file gives. The ones that open have a fault the reader
    // doesn't depend on (sizes it measures itself, resolutions) or one it
    // reads safely (pixels cut short read zero, indices past the table read
    // black, run-length data that leave the picture are clipped).
    const std::map<std::string, std::string> expected = {
        {"badbitcount.bmp", kNotValid},
        {"badbitssize.bmp", "opens"},
        {"baddens1.bmp", "opens"},
        {"baddens2.bmp", "opens"},
        {"badfilesize.bmp", "opens"},
        {"badheadersize.bmp", kNotValid},
        {"badpalettesize.bmp", kNotValid},
        {"badplanes.bmp", kNotValid},
        {"badrle.bmp", "opens"},
        {"badrle4.bmp", "opens"},
        {"badrle4bis.bmp", "opens"},
        {"badrle4ter.bmp", "opens"},
        {"badrlebis.bmp", "opens"},
        {"badrleter.bmp", "opens"},
        {"badwidth.bmp", kNotValid},
        {"pal8badindex.bmp", "opens"},
        {"reallybig.bmp",
         "The picture is 3000000 x 2000000 pixels, more than a 24630-byte file holds: at most "
         "100884480 pixels (4096 a byte)"},
        {"rgb16-880.bmp", "opens"},
        {"rletopdown.bmp", kNotValid},
        {"shortfile.bmp", "opens"},
    };
    // For reallybig.bmp the message can be worked out: 24,630 bytes at 4,096 pixels a byte allow
    // 100,884,480 pixels, and the header asks for 6,000,000,000,000.
    EXPECT_EQ(test::listFolder(kData / "bmpsuite" / "b").size(), expected.size());
    for (const auto& [name, outcome] : expected) {
        const auto path = kData / "bmpsuite" / "b" / name;
        // Stays "opens" if the reads from the file and from memory both finish. An Error from
        // either replaces it with its text, so the one comparison at the end serves files that
        // open and files that are refused.
        std::string got = "opens";
        try {
            const Picture picture = readPicture(FileKind::bmp, path).picture;
            const auto bytes = test::readFile(path);
            const Picture same = readPicture(FileKind::bmp, std::make_unique<MemorySource>(bytes)).picture;
            EXPECT_EQ(picture.form(), same.form()) << name;
            EXPECT_TRUE(std::equal(picture.bits(), picture.bits() + picture.byteCount(), same.bits())) << name;
            colours(picture);  // every pixel decoded once, under the sanitizers
        } catch (const Error& e) {
            got = e.what();
        }
        EXPECT_EQ(got, outcome) << name;
    }
}

TEST(BmpSuite, ShortFileReadsZeroWhereItsPixelsStop)
{
    // 273 bytes of a 1086-byte file: the rows that are there, then index 0.
    const Picture cut = readPicture(FileKind::bmp, kData / "bmpsuite" / "b" / "shortfile.bmp").picture;
    // The same picture complete, 1,086 bytes: 62 bytes before the pixels and 64 rows of 16. It
    // says what the rows that are present must show.
    const Picture whole = readPicture(FileKind::bmp, kData / "bmpsuite" / "g" / "pal1.bmp").picture;
    ASSERT_EQ(cut.form(), whole.form());
    for (int y = 0; y < 64; ++y) {
        // The file's rows are 16 bytes from the bottom up, from offset 62.
        const int fileRow = 63 - y;
        // 273 - 62 leaves 211 bytes of pixels: 13 whole rows of 16 and 3 bytes of the next. File
        // row 13, which is y = 50, so keeps 3 bytes or 24 pixels, and from file row 14 on the
        // difference is negative and clamps to 0.
        const int bytesThere = std::clamp(273 - 62 - 16 * fileRow, 0, 16);
        for (int x = 0; x < 127; ++x)
            ASSERT_EQ(cut.pixel(x, y), x / 8 < bytesThere ? whole.pixel(x, y) : cut.form().palette[0]) << x << "," << y;
    }
}

TEST(FuzzRegressions, OpenAlikeAndSaveTheir24BitCopy)
{
    // Inputs kept from fuzzing: each opens alike from a file and from memory,
    // or is refused alike, and one that opens saves as its 24-bit copy.
    TempDir dir;
    // The folder is listed and not compared with a table, so a new input is covered as soon as it
    // is put there.
    for (const auto& name : test::listFolder(kData / "fuzz-regressions")) {
        const auto path = kData / "fuzz-regressions" / name;
        const std::string fromFile = messageOf([&] { readPicture(FileKind::bmp, path).picture; });
        EXPECT_EQ(messageOf([&] {
                      readPicture(FileKind::bmp, std::make_unique<MemorySource>(test::readFile(path))).picture;
                  }),
                  fromFile)
            << name;
        // A refused input ends here, once both ways of reading have given the same message; there
        // is no picture to save.
        if (fromFile != "(no error)")
            continue;
        const Picture picture = readPicture(FileKind::bmp, path).picture;
        // writePicture refuses an empty picture with an exception, so an input that opened with no
        // pixels would fail the test at this call.
        writePicture(FileKind::bmp, dir / "saved.bmp", picture);
        // The expected copy is drawn in memory, without the BMP writer, so the file read back is
        // held against something the writer had no part in.
        Picture expected = Picture::blank(PixelForm::bgr24(), picture.width(), picture.height());
        drawOnto(expected, picture);
        EXPECT_EQ(colours(readPicture(FileKind::bmp, dir / "saved.bmp").picture), colours(expected)) << name;
    }
}

// --- Files written by another program -------------------------------------

// A picture as a binary PPM file, the plainest input ImageMagick takes.
Bytes ppm(int width, int height, const std::vector<Bgr>& pixels)
{
    // The header is text, and exactly one white-space character after the 255 separates it from
    // the binary pixels. `pixels` must hold width * height colours, from the top row down.
    const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes bytes(head.begin(), head.end());
    // PPM stores red, green, blue, the reverse of the order in Bgr, so the channels are named one
    // by one and the struct isn't copied whole.
    for (const Bgr& c : pixels)
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    return bytes;
}

TEST(OtherPrograms, BitmapsWrittenByImageMagickOpenWithTheirPixels)
{
    // The real ImageMagick 6, not a stand-in that may come first on the path.
    const std::filesystem::path convert = "/usr/bin/convert-im6.q16";
    // The test is skipped, not failed, on a machine without the program, so a passing run there
    // says nothing about these files.
    if (!std::filesystem::exists(convert))
        GTEST_SKIP() << convert << " is not installed";

    // An odd width, so every form pads its rows. The primaries survive 5 and
    // 6-bit channels and a 1-bit table exactly; the others need 8 bits.
    const int width = 13;
    const int height = 7;
    // Each channel is 0 or 255, the two values that come back exactly after being cut to 5 or 6
    // bits and widened again.
    const std::vector<Bgr> primaries{kBlack, kWhite, kRed, kGreen, kBlue, {255, 255, 0}, {0, 255, 255}};
    // Six colours, more than 1 bit can index and few enough for a 4-bit table, which is the form
    // expected of the palette case below.
    const std::vector<Bgr> rich{kGrey, {1, 2, 3}, {200, 100, 50}, {17, 240, 99}, {128, 128, 128}, {255, 0, 77}};
    const auto picture = [&](const std::vector<Bgr>& from) {
        std::vector<Bgr> pixels;
        // The steps 3 and 5 mix the colours in both directions. With two colours this is a
        // chequerboard. With six, x * 3 alternates between two of them in a row, and y * 5 moves
        // the start so that the seven rows reach all six.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(from[static_cast<std::size_t>(x * 3 + y * 5) % from.size()]);
        return pixels;
    };
    const std::vector<Bgr> blackWhite = picture({kBlack, kWhite});

    struct Case {
        const char* options;
        // Points at one of the pixel lists in this test, which are made before the cases and
        // outlive them.
        const std::vector<Bgr>* source;
        PixelForm form;  // the palette is compared by the colours
    };
    const std::vector<Bgr> primaryPixels = picture(primaries);
    const std::vector<Bgr> richPixels = picture(rich);
    const Case cases[] = {
        {"BMP3:", &richPixels, PixelForm::bgr24()},
        {"BMP2:", &richPixels, PixelForm::bgr24()},  // the OS/2 12-byte header
        {"-type Palette BMP3:", &richPixels, PixelForm::indexed(4, {})},
        {"-type Palette -compress RLE BMP3:", &richPixels, PixelForm::bgr24()},
        {"-monochrome BMP3:", &blackWhite, PixelForm::indexed(1, {})},
        {"-define bmp:subtype=RGB565 BMP:", &primaryPixels, PixelForm::masked(16, 0xF800, 0x07E0, 0x001F)},
        {"-define bmp:subtype=RGB555 BMP:", &primaryPixels, PixelForm::rgb15()},
        {"-alpha on BMP:", &richPixels, PixelForm::xrgb32()},  // V5 header with masks
    };
    TempDir dir;
    for (const Case& c : cases) {
        test::writeFile(dir / "in.ppm", ppm(width, height, *c.source));
        const std::string options = c.options;
        // What follows the last space is the output format, which must be joined to the file name;
        // what precedes it are options of their own. "-type Palette BMP3:" becomes "-type Palette
        // " and "BMP3:" with the path. With no space, split is npos, and split + 1 wraps to 0, so
        // the second part is the whole string.
        const auto split = options.rfind(' ');
        const std::string command = convert.string() + " " + (dir / "in.ppm").string() + " " +
                                    (split == std::string::npos ? "" : options.substr(0, split + 1)) +
                                    options.substr(split + 1) + (dir / "out.bmp").string();
        // Must stop the test on failure: out.bmp is used again for each case, and the one from the
        // case before would otherwise be read in its place.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Picture opened = readPicture(FileKind::bmp, dir / "out.bmp").picture;
        PixelForm form = opened.form();
        // Which colour gets which index is the other program's choice, so the table isn't
        // compared; the colours of the pixels, checked next, show that table and indices fit
        // together.
        form.palette.clear();
        EXPECT_EQ(form, c.form) << c.options;
        EXPECT_EQ(colours(opened), *c.source) << c.options;
    }
}

// --- Saving ---------------------------------------------------------------

TEST(SaveBitmap, ThreeByTwoIs78BytesInTheExactLayout)
{
    Picture picture = Picture::blank(PixelForm::bgr24(), 3, 2);
    const Bgr top[3] = {kRed, kGreen, kBlue};
    const Bgr bottom[3] = {kGrey, kBlack, kWhite};
    for (int x = 0; x < 3; ++x) {
        // Copies a Bgr as 3 bytes, which works because its channels lie in the same order as in a
        // 24-bit pixel.
        std::memcpy(picture.mutableRow(0) + 3 * x, &top[x], 3);
        std::memcpy(picture.mutableRow(1) + 3 * x, &bottom[x], 3);
    }
    TempDir dir;
    writePicture(FileKind::bmp, dir / "small.bmp", picture);

    // The image size filled in, the resolutions left 0, then the bottom row
    // first, each padded with 3 zero bytes to 12.
    const Bytes expected = Fixture{.width = 3,
                                   .height = 2,
                                   .imageSize = 24,
                                   .xPixelsPerMetre = 0,
                                   .yPixelsPerMetre = 0,
                                   .pixels = {0x40, 0x50, 0x60, 0, 0,   0, 255, 255, 255, 0, 0, 0,  //
                                              0,    0,    255,  0, 255, 0, 255, 0,   0,   0, 0, 0}}
                               .build();
    // Checks the fixture against a number worked out by hand, 54 bytes of headers and two rows of
    // 12, so that the comparison below doesn't rest on the fixture alone.
    ASSERT_EQ(expected.size(), 78u);
    EXPECT_EQ(test::readFile(dir / "small.bmp"), expected);
}

TEST(SaveBitmap, AStrPictureOf640x240Gives460854Bytes)
{
    TempDir dir;
    Bytes str;
    // 7919 is odd, so its multiples run through all 32,768 values of 15 bits before one comes
    // again. The largest product, 153,599 * 7919, is about 1.2 thousand million and still fits an
    // int.
    for (int i = 0; i < 640 * 240; ++i)
        test::put16(str, static_cast<std::uint32_t>(i * 7919) & 0x7FFF);
    test::writeFile(dir / "title.str", str);
    writePicture(FileKind::bmp, dir / "title.bmp", readPicture(FileKind::str, dir / "title.str").picture);

    const Bytes file = test::readFile(dir / "title.bmp");
    ASSERT_EQ(file.size(), 460'854u);
    const auto field32 = [&](std::size_t at) {
        // The fields are little-endian and not aligned, so they are put together byte by byte. The
        // top byte is made unsigned first, as a set high bit would otherwise be shifted into the
        // sign of an int.
        return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (static_cast<std::uint32_t>(file[at + 3]) << 24);
    };
    // The fields in turn: the size of the whole file, the width, the height, positive as the rows
    // go from the bottom up, and the size of the pixel data, which is 54 less than the file.
    EXPECT_EQ(field32(2), 460'854u);
    EXPECT_EQ(field32(18), 640u);
    EXPECT_EQ(field32(22), 240u);
    EXPECT_EQ(field32(34), 460'800u);
    // Every pixel: the STR word's channels widened from 5 to 8 bits, bottom row first.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::size_t s = 2 * (static_cast<std::size_t>(y) * 640 + x);
            const unsigned w = str[s] | (str[s + 1] << 8);
            // 640 pixels take 1,920 bytes, a multiple of 4, so the rows have no padding. Row y of
            // the STR file is row 239 - y here: the top row starts at 54 + 1920 * 239.
            const std::uint8_t* px = file.data() + 54 + 1920 * static_cast<std::size_t>(239 - y) + 3 * x;
            // Blue is the low five bits of the word, green the next five, red the five above.
            // widen5 is handed the shifted word with the higher channels still in it, so it has to
            // take the low five bits by itself.
            ASSERT_EQ(px[0], widen5(w)) << x << "," << y;
            ASSERT_EQ(px[1], widen5(w >> 5)) << x << "," << y;
            ASSERT_EQ(px[2], widen5(w >> 10)) << x << "," << y;
        }
}

TEST(SaveBitmap, StrToBmpToStrKeepsEveryOneOf32768Colours)
{
    TempDir dir;
    // 52 rows of 640 hold all 32768 colours and then some.
    writePicture(FileKind::str, dir / "all.str",
                 test::make15(640, 52, [](int x, int y) { return (y * 640 + x) & 0x7FFF; }));
    // The BMP holds 24 bits a pixel, so the way back to STR narrows each channel again. It must
    // undo the widening exactly, or the two STR files would differ at some colour.
    writePicture(FileKind::bmp, dir / "all.bmp", readPicture(FileKind::str, dir / "all.str").picture);
    writePicture(FileKind::str, dir / "back.str", readPicture(FileKind::bmp, dir / "all.bmp").picture);
    EXPECT_EQ(test::readFile(dir / "back.str"), test::readFile(dir / "all.str"));
}

TEST(SaveBitmap, OddWidthsComeBackPixelForPixel)
{
    TempDir dir;
    // The widths cover each amount of padding: rows of 3, 6, 9 and 12 bytes need 1, 2, 3 and 0
    // more, and 5 and 7 repeat 1 and 3 with longer rows.
    for (int width : {1, 2, 3, 4, 5, 7}) {
        Picture picture = Picture::blank(PixelForm::bgr24(), width, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3 * width; ++x)
                picture.mutableRow(y)[x] = static_cast<std::uint8_t>(31 * x + 100 * y + width);
        writePicture(FileKind::bmp, dir / "odd.bmp", picture);
        // The length shows the padding that a reader skips over: for a width of 5, 15 bytes become
        // 16 a row, so the file is 54 + 3 * 16 = 102 bytes.
        EXPECT_EQ(std::filesystem::file_size(dir / "odd.bmp"), 54 + 3 * ((3 * width + 3) / 4 * 4)) << width;
        const Picture back = readPicture(FileKind::bmp, dir / "odd.bmp").picture;
        EXPECT_EQ(colours(back), colours(picture)) << width;
    }
}

TEST(SaveBitmap, An8BitBitmapShowsItsTableAndSavesIn24Bits)
{
    const Fixture f{.width = 3,
                    .height = 2,
                    .bitsPerPixel = 8,
                    .coloursUsed = 3,
                    .palette = colourTable({kGrey, kRed, kBlue}),
                    .pixels = {2, 1, 0, 0, 0, 2, 1, 0}};
    TempDir dir;
    test::writeFile(dir / "pal.bmp", f.build());
    const Picture shown = readPicture(FileKind::bmp, dir / "pal.bmp").picture;
    EXPECT_EQ(shown.form(), PixelForm::indexed(8, {kGrey, kRed, kBlue}));
    // The file's first row, 2, 1, 0, is the bottom one: blue, red, grey. The second, 0, 2, 1, is
    // the top one and comes first here: grey, blue, red.
    const std::vector<Bgr> expected{kGrey, kBlue, kRed, kBlue, kRed, kGrey};
    EXPECT_EQ(colours(shown), expected);

    writePicture(FileKind::bmp, dir / "copy.bmp", shown);
    const Picture copy = readPicture(FileKind::bmp, dir / "copy.bmp").picture;
    EXPECT_EQ(copy.form(), PixelForm::bgr24());
    EXPECT_EQ(colours(copy), expected);
    // Two rows of 9 bytes padded to 12 after the 54 bytes of headers: the copy carries no colour
    // table.
    EXPECT_EQ(std::filesystem::file_size(dir / "copy.bmp"), 54u + 2 * 12);
}

TEST(SaveBitmap, NothingToSaveTouchesNoFile)
{
    TempDir dir;
    test::writeFile(dir / "old.bmp", {1, 2, 3});
    // Two ways to have nothing: a picture never given a size, and one with a width but no rows.
    // Testing the width alone would let the second through.
    for (const Picture& empty : {Picture(), Picture::blank(PixelForm::bgr24(), 640, 0)}) {
        EXPECT_EQ(messageOf([&] { writePicture(FileKind::bmp, dir / "new.bmp", empty); }),
                  "There is no picture to save");
        EXPECT_EQ(messageOf([&] { writePicture(FileKind::bmp, dir / "old.bmp", empty); }),
                  "There is no picture to save");
    }
    // The refusal has to come before the file is touched: no new.bmp appears, no temporary file is
    // left, and old.bmp keeps its three bytes.
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"old.bmp"});
    EXPECT_EQ(test::readFile(dir / "old.bmp"), (Bytes{1, 2, 3}));
}

TEST(SaveBitmap, AFileThatCantBeCreatedNamesIt)
{
    TempDir dir;
    // A folder that already has the target's name must fail with the same words as a missing
    // parent folder, naming the target and not some temporary file.
    std::filesystem::create_directory(dir / "folder.bmp");
    const Picture picture = Picture::blank(PixelForm::bgr24(), 2, 2);
    for (const auto& path : {dir / "no folder" / "a.bmp", dir / "folder.bmp"})
        EXPECT_EQ(messageOf([&] { writePicture(FileKind::bmp, path, picture); }),
                  "Cannot create file " + path.string());
}

TEST(SaveBitmap, AFailedWriteLeavesTheOldFile)
{
    TempDir dir;
    const Bytes old{'B', 'M', 9, 9, 9};
    test::writeFile(dir / "keep.bmp", old);
    const std::string message = messageOf([&] {
        // The limit lasts as long as this lambda, so the checks after it run without it. The file
        // would be 54 + 100 * 300 = 30,054 bytes, so writing fails part of the way through and not
        // at the start.
        test::ScopedLimit limit(RLIMIT_FSIZE, 5000);
        writePicture(FileKind::bmp, dir / "keep.bmp", Picture::blank(PixelForm::bgr24(), 100, 100));
    });
    // The file-size limit passes the writer's own words by, as on every path.
    EXPECT_EQ(message, "File too large");
    // The old bytes are intact although the new picture was partly written, so the writer must not
    // write over the target directly; the folder listing shows that the unfinished file is gone
    // too.
    EXPECT_EQ(test::readFile(dir / "keep.bmp"), old);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"keep.bmp"});
}

// The limit is measured on the 24-bit copy, not on the picture in memory. A row of 1 << 24 pixels
// is 50,331,648 bytes there: 21 rows stay under 1 GiB and 22 pass it, so this is the lowest height
// to be refused at this width.
TEST(SaveBitmap, APictureWhose24BitCopyIsTooLargeIsRefused)
{
    // 44 MB in 1 bit a pixel, but 1.1 GB in 24 bits: more than the program
    // makes, and more than the header's 32-bit sizes could be trusted with.
    const Picture wide = Picture::blank(PixelForm::indexed(1, {kBlack}), 1 << 24, 22);
    TempDir dir;
    EXPECT_EQ(messageOf([&] { writePicture(FileKind::bmp, dir / "wide.bmp", wide); }),
              "The picture is too large for a BMP file: at most 1 GiB of pixels");
    // Nothing was created, so the size is checked before the file is opened for writing.
    EXPECT_TRUE(test::listFolder(dir.path()).empty());
}

}  // namespace
}  // namespace strview
