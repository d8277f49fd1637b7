// SPDX-License-Identifier: MIT
// Writes the fuzz targets' hand-made seeds from the fixture library, each
// into the folder of its target: strview_fuzz_seeds fuzz/corpus
// The seeds libFuzzer found and kept, and files taken from elsewhere, stay
// as they were committed.
#include "picture_files.h"
#include "png_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace strview::fixture;

struct Seed {
    const char* target;
    const char* name;
    Bytes bytes;
    std::string file{};  // the name, when it is made rather than written here
};

// The hand-made seeds of the WAD target: the block found by the walk of the
// header, of no rows, of one, of rows past the end of the file, after entries.
std::vector<Seed> wadSeeds()
{
    const std::uint32_t firstWord = 0x52415721;
    return {
        {"fuzz_wad", "empty_block",
         Wad{.firstWord = firstWord, .entries = wadEntries(1, 0xA0A0A0A0), .tail = Bytes(4, 9)}.build()},
        {"fuzz_wad", "one_row", Wad{.firstWord = firstWord, .block = patternBytes(kWadRowBytes)}.build()},
        {"fuzz_wad", "rows_past_end",
         Wad{.firstWord = firstWord, .blockSize = 2 * kWadRowBytes, .block = patternBytes(800)}.build()},
        {"fuzz_wad", "short_header", Bytes{1, 2, 3, 4, 5, 6}},
        {"fuzz_wad", "three_entries_two_rows_and_tail",
         Wad{.firstWord = firstWord,
             .entries = wadEntries(3, 0xA0A0A0A0),
             .block = patternBytes(2 * kWadRowBytes + 10),
             .tail = {1, 2, 3, 4, 5}}
             .build()},
    };
}

// Tiny files that claim a 16384 x 16384 picture: 24 bits with no pixels at
// all, and 4-bit run-length data that draw a run, jump 100 rows up, draw
// another and end, in 120 bytes.
std::vector<Seed> bmpSeeds()
{
    Bmp rle{.width = 16384,
            .height = 16384,
            .bitsPerPixel = 4,
            .compression = bmp::kRle4,
            .coloursUsed = 4,
            .palette = colourTable({{0x60, 0x50, 0x40}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}}),
            .pixels = {255, 0x01, 0, 0, 0, 2, 10, 100, 4, 0x22, 0, 1}};
    rle.pixels.resize(120 - 14 - 40 - 16);
    return {
        {"fuzz_bmp", "rgb24-16384x16384-no-pixels.bmp", Bmp{.width = 16384, .height = 16384}.build()},
        {"fuzz_bmp", "rle4-16384x16384-120-bytes.bmp", rle.build()},
    };
}

// BMP files as strconv converts them to STR and BMP: the plain layout it streams,
// and files that go through the reader of any BMP file. The resolutions are
// left 0 and the image size filled in.
std::vector<Seed> bmpConversionSeeds()
{
    const Pattern pixels{.step = 37, .every = 7};
    const auto plain = [&](int width, int height) {
        const std::size_t bytes = bmpRowBytes(24, width) * static_cast<std::size_t>(height < 0 ? -height : height);
        return Bmp{.width = width,
                   .height = height,
                   .imageSize = static_cast<std::uint32_t>(bytes),
                   .xPixelsPerMetre = 0,
                   .yPixelsPerMetre = 0,
                   .pixels = patternBytes(bytes, pixels)};
    };
    Bmp indexed = plain(6, 3);
    indexed.bitsPerPixel = 8;
    indexed.coloursUsed = 256;
    indexed.palette = patternBytes(1024, {.step = 5, .carry = 0});
    indexed.imageSize = 24;
    indexed.pixels.resize(24);

    // The pixel offset 0: the pixels follow the headers, the file size is the file's.
    Bmp offsetZero = plain(4, 3);
    offsetZero.pixelOffset = 0;
    offsetZero.fileSize = 54 + 36;

    // The last row cut short by 7 bytes; the file size still claims it.
    Bmp shortRows = plain(5, 4);
    shortRows.fileSize = 54 + 64;
    shortRows.pixels.resize(64 - 7);

    Bmp v5 = plain(2, 2);
    v5.headerSize = 124;

    // Rows longer than a band, their pixel data stopping in the first row.
    Bmp wideShort = plain(90000, 2);
    wideShort.pixels.resize(100);

    // Long rows of 8-bit run-length data: runs in both rows, then the end.
    Bmp wideRunLength{.width = 100000,
                      .height = 2,
                      .bitsPerPixel = 8,
                      .compression = bmp::kRle8,
                      .coloursUsed = 4,
                      .palette = patternBytes(16, {.step = 61, .carry = 0}),
                      .pixels = {255, 1, 255, 2, 0, 0, 40, 3, 0, 1}};

    // The same run-length rows 3,901,088 wide: far more pixels than its 80
    // bytes hold, which strconv refuses unless told otherwise and the
    // window's way reads.
    Bmp overBudgetRunLength = wideRunLength;
    overBudgetRunLength.width = 3901088;

    return {
        {"fuzz_bmp_conversions", "indexed8_6x3", indexed.build()},
        {"fuzz_bmp_conversions", "offset_zero_4x3", offsetZero.build()},
        {"fuzz_bmp_conversions", "plain_3x2", plain(3, 2).build()},
        {"fuzz_bmp_conversions", "plain_640x3", plain(640, 3).build()},
        {"fuzz_bmp_conversions", "short_rows_5x4", shortRows.build()},
        {"fuzz_bmp_conversions", "top_down_5x4", plain(5, -4).build()},
        {"fuzz_bmp_conversions", "v5_header_2x2", v5.build()},
        {"fuzz_bmp_conversions", "wide_700x2", plain(700, 2).build()},
        {"fuzz_bmp_conversions", "wide_short_90000x2", wideShort.build()},
        {"fuzz_bmp_conversions", "rle8_wide_100000x2", wideRunLength.build()},
        {"fuzz_bmp_conversions", "rle8_over_budget_3901088x2", overBudgetRunLength.build()},
    };
}

// PNG files of every colour type and depth, plain and interlaced, with the
// chunks real files carry.
std::vector<Seed> pngSeeds()
{
    std::vector<Seed> seeds;
    for (auto& [name, bytes] : pngVariety())
        seeds.push_back({"fuzz_png", nullptr, std::move(bytes), name});
    return seeds;
}

// The plug-ins' targets take a byte or two of their own first (the kind,
// the size asked for, the sizes of the pieces), then the file: small
// pictures, and the hostile shapes every plug-in refuses cheaply (nothing,
// less than a row, a block claimed past the end, a table of half a billion
// entries, a cut header, a block cut short after its size came).
std::vector<Seed> pluginSeeds()
{
    struct Shape {
        const char* name;
        bool wad;
        Bytes bytes;
    };
    const Shape shapes[] = {
        {"str_empty", false, {}},
        {"str_short_of_a_row", false, Bytes(kStrRowBytes - 1, 0x5A)},
        {"str_one_row", false, strFile(1)},
        {"str_three_rows_and_part", false, strFile(3, 300)},
        {"wad_three_rows", true, wadFile(2, 3, 0, 7)},
        {"wad_claims_4gb", true, Wad{.blockSize = 0xFFFFFFFF, .block = Bytes(kWadRowBytes)}.build()},
        {"wad_huge_table", true, Wad{.entryCount = 0x1FFFFFFF}.build()},
        {"wad_cut_header", true, Bytes{1, 2, 3, 4, 5}},
        // A stream's pixbuf is made, then its rows stop short of the block.
        {"wad_block_cut_short", true,
         Wad{.blockSize = kWadRowBytes * 5, .block = patternBytes(kWadRowBytes * 2 + 100)}.build()},
        {"wad_random", true, patternBytes(2000)},
    };
    const auto prefixed = [](Bytes prefix, const Bytes& file) {
        prefix.insert(prefix.end(), file.begin(), file.end());
        return prefix;
    };
    std::vector<Seed> seeds;
    for (const Shape& shape : shapes) {
        const std::uint8_t kind = shape.wad ? 1 : 0;
        seeds.push_back({"fuzz_thumbnail", shape.name, prefixed({kind, 63}, shape.bytes)});
        seeds.push_back({"fuzz_qt_handler", shape.name, prefixed({kind}, shape.bytes)});
        seeds.push_back({shape.wad ? "fuzz_pixbuf_wad" : "fuzz_pixbuf_str", shape.name, prefixed({7, 1}, shape.bytes)});
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    std::vector<Seed> seeds = wadSeeds();
    for (auto* more : {bmpSeeds, bmpConversionSeeds, pngSeeds, pluginSeeds})
        for (Seed& seed : more())
            seeds.push_back(std::move(seed));
    for (const Seed& seed : seeds) {
        const auto folder = corpus / seed.target;
        std::filesystem::create_directories(folder);
        const std::string name = seed.name ? seed.name : seed.file;
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
