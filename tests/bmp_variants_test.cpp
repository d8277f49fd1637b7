// SPDX-License-Identifier: MIT
// The less common BMP variants: those the program reads, each compared pixel
// by pixel with the colours the test put in it, and those it refuses, each
// named.
#include "bmp_variant_files.h"

#include "core/errors.h"
#include "formats/bmp/bmp_file.h"
#include "formats/registry.h"
#include "formats/transfer.h"
#include "png_fixtures.h"

#include <gtest/gtest.h>

namespace strview {
namespace {

using test::Bytes;
using test::BmpVariant;
using Fixture = fixture::Bmp;

// Goes through the rows from the top down, the order of BmpVariant::colours, so the two lists can
// be compared entry by entry.
std::vector<Bgr> colours(const Picture& picture)
{
    std::vector<Bgr> out;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            out.push_back(picture.pixel(x, y));
    return out;
}

// Turns the colours into text so that a failed comparison prints them, red first. Each pixel adds
// one group, so lists of different lengths differ too.
std::string shown(const std::vector<Bgr>& colours)
{
    std::string text;
    for (const Bgr& c : colours)
        text += "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ") ";
    return text;
}

// The expected colours come from the values the variants were built from, so a mistake shared by
// both ways of reading still fails.
TEST(BmpVariants, EachOpensWithTheColoursPutInIt)
{
    test::TempDir dir;
    for (const BmpVariant& v : test::bmpVariants()) {
        SCOPED_TRACE(v.name);
        // From memory and from a file, as the window's Open Bitmap does.
        const Picture inMemory = readPicture(FileKind::bmp, std::make_unique<MemorySource>(v.file)).picture;
        test::writeFile(dir / "variant.bmp", v.file);
        const Picture fromFile = readPicture(FileKind::bmp, dir / "variant.bmp").picture;
        for (const Picture* picture : {&inMemory, &fromFile}) {
            // The sizes come first, and a wrong one ends the whole test, leaving the remaining
            // variants unchecked; a wrong colour is only recorded and the loop goes on.
            ASSERT_EQ(picture->width(), v.width);
            ASSERT_EQ(picture->height(), v.height);
            EXPECT_EQ(shown(colours(*picture)), shown(v.colours));
        }
    }
}

// Asks for single rows, the last one first, so a reader that counts on being called from the top
// down, or for the whole picture at once, gives wrong colours here.
TEST(BmpVariants, EachReadsTheSameInBandsOfOneRowFromTheBottomUp)
{
    for (const BmpVariant& v : test::bmpVariants()) {
        SCOPED_TRACE(v.name);
        auto reader = openReader(FileKind::bmp, std::make_unique<MemorySource>(v.file));
        if (reader->sequentialOnly())
            continue;  // a PNG inside: top-down only, as any PNG
        // Takes the pixel form from the reader, because readRows() writes straight into this
        // picture's rows.
        Picture picture = Picture::blank(reader->info().form, v.width, v.height);
        // Row y is counted from the top of the picture, whatever the order of the rows in the
        // file.
        for (int y = v.height - 1; y >= 0; --y)
            reader->readRows(y, 1, picture.mutableRow(y), picture.rowBytes());
        EXPECT_EQ(shown(colours(picture)), shown(v.colours));
    }
}

TEST(BmpVariants, TheOnesNotReadAreNamedAndTheWindowKeepsItsText)
{
    // Starts from a plain 2 x 2 picture and lets each case change only the fields that make it
    // unsupported.
    const auto with = [](auto change) {
        Fixture f{.width = 2, .height = 2, .pixels = Bytes(16)};
        change(f);
        return f.build();
    };
    struct Case {
        const char* name;
        Bytes file;
        const char* described;  // what strconv says after the file's name
    };
    const Case cases[] = {
        {"JPEG inside", with([](Fixture& f) {
             f.bitsPerPixel = 0;
             f.compression = fixture::bmp::kJpeg;
         }),
         "JPEG-compressed BMP files are not supported"},
        {"OS/2 Huffman coding", with([](Fixture& f) {
             // The 64-byte header matters: compression 3 means Huffman coding there, but bit-field
             // masks in a 40-byte header.
             f.headerSize = 64;
             f.bitsPerPixel = 1;
             f.compression = 3;
         }),
         "Huffman-coded (OS/2) BMP files are not supported"},
        {"64 bits a pixel", with([](Fixture& f) { f.bitsPerPixel = 64; }), "64-bit BMP files are not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readPicture(FileKind::bmp, std::make_unique<MemorySource>(c.file));
            // Reached only if nothing was thrown, so a file that opens counts as a failure.
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            // One error carries two texts: message() keeps the general wording, while describe()
            // names the file and the exact reason.
            EXPECT_EQ(e.kind(), Fault::unsupported);
            EXPECT_EQ(e.message(), "Bitmap image is not valid");
            EXPECT_EQ(e.on("x.bmp").describe(), std::string("x.bmp: ") + c.described);
        }
    }
    // The BMP reader on its own has no PNG reader to hand a PNG inside to.
    const Bytes png = test::bmpVariants()[7].file;
    // The bytes are entry 7 of bmpVariants(), so a variant added before it would put another file
    // here. openBmpReader() is called directly because openReader() and readPicture() do read this
    // file, as the tests above show.
    try {
        readWholePicture(*openBmpReader(std::make_unique<MemorySource>(png)));
        ADD_FAILURE() << "opened without a PNG reader";
    } catch (const Error& e) {
        EXPECT_EQ(e.on("p.bmp").describe(), "p.bmp: PNG-compressed BMP files are not supported");
    }
}

TEST(BmpVariants, BrokenOnesAreRefusedAsNotValid)
{
    // Three scanlines of 12 bytes, 4 pixels of 3 bytes each: a whole PNG, so the size cases below
    // differ from a good file only in the BMP header.
    const Bytes png = test::pngFile({.width = 4, .height = 3}, std::vector<Bytes>(3, Bytes(12, 7)));
    const auto pngIn = [&](std::int32_t width, std::int32_t height, Bytes pixels) {
        return Fixture{.width = width,
                       .height = height,
                       .bitsPerPixel = 0,
                       .compression = fixture::bmp::kPng,
                       .pixels = std::move(pixels)}
            .build();
    };
    Bytes cutPng = png;
    // 20 bytes end right after the width: 8 of signature, 4 of chunk length, 4 of chunk type and 4
    // of width. The height is gone.
    cutPng.resize(20);
    struct Case {
        const char* name;
        Bytes file;
    };
    // Each case breaks one thing. The run-length data {0, 1} are a proper end mark, so only the 8
    // bits are wrong there; the last header claims 100 colours, 400 bytes, where just 4 bytes
    // follow it.
    const Case cases[] = {
        {"a PNG of another width than the header's", pngIn(5, 3, png)},
        {"a PNG of another height than the header's", pngIn(4, 2, png)},
        {"no PNG where the PNG should be", pngIn(4, 3, Bytes(40, 1))},
        {"a PNG cut inside its header", pngIn(4, 3, cutPng)},
        {"OS/2 run-length coding with 8 bits",
         Fixture{.headerSize = 64, .width = 1, .height = 1, .bitsPerPixel = 8, .compression = 4, .pixels = {0, 1}}
             .build()},
        {"a colour table longer than the file",
         Fixture{.width = 1, .height = 1, .bitsPerPixel = 4, .coloursUsed = 100, .pixels = Bytes(4)}.build()},
    };
    // Unlike the unsupported kinds above, these are checked for the general message only, and a
    // failing case does not stop the others.
    for (const Case& c : cases)
        EXPECT_EQ(test::messageOf([&] { readPicture(FileKind::bmp, std::make_unique<MemorySource>(c.file)); }),
                  "Bitmap image is not valid")
            << c.name;
}

}  // namespace
}  // namespace strview
