// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the BMP reader, from memory and from a file, and
// checks that both agree, and that the picture read in bands of random sizes
// in a random order is the picture read whole. A picture that opens is saved
// and opened again, which must give back its 24-bit copy, and saved in bands
// in a random order, which must give the same file. Saving flushes the file
// to disk; with TMPDIR on a tmpfs (/dev/shm) the runs go several times faster.
#include "formats/bmp/bmp_file.h"
#include "formats/registry.h"

#include "fuzz_scratch.h"

#include "core/draw.h"
#include "draw_onto.h"
#include "core/errors.h"
#include "formats/transfer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace strview;

const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = makeScratchFolder("bmp");
    return folder;
}

[[noreturn]] void fault()
{
    __builtin_trap();
}

struct Opened {
    std::unique_ptr<PictureReader> reader;
    std::string message;
};

template <typename Open>
Opened attempt(Open open)
{
    try {
        return {open(), {}};
    } catch (const Error& e) {
        return {nullptr, e.what()};
    }
}

std::vector<char> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pictures up to this size are read whole and compared band by band; larger
// ones (a few header bytes can ask for a gigabyte) only a few bands each,
// which is all strconv ever holds of them. Whole pictures of tens of
// megabytes, each band read again through the file's window, made every run
// a hundred times slower for no more coverage.
constexpr std::size_t kWholeLimit = 1u << 16;
// Bands of the large pictures: about this much, and at least a row.
constexpr std::size_t kBandBytes = 1u << 16;
// Saving and reopening costs a file per run; small pictures find the same faults.
constexpr std::int64_t kRoundTripPixels = 1 << 12;

std::size_t rowBytesOf(const PictureInfo& info)
{
    return paddedRowBytes(info.form.bitsPerPixel, info.width);
}

// Rows [top, top + count) of the reader, packed.
std::vector<std::uint8_t> band(PictureReader& reader, int top, int count)
{
    const std::size_t rowBytes = rowBytesOf(reader.info());
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(count));
    reader.readRows(top, count, rows.data(), rowBytes);
    return rows;
}

// The whole picture against the reader's bands, of random sizes in a random order.
void compareBands(const Picture& whole, PictureReader& reader, std::minstd_rand& random)
{
    const int height = whole.height();
    const std::size_t rowBytes = whole.rowBytes();
    const int bandRows = std::uniform_int_distribution<int>(1, height)(random);
    std::vector<int> tops;
    for (int top = 0; top < height; top += bandRows)
        tops.push_back(top);
    switch (random() % 3) {
    case 0: std::reverse(tops.begin(), tops.end()); break;  // bottom band first
    case 1: break;
    default: std::shuffle(tops.begin(), tops.end(), random); break;
    }
    for (int top : tops) {
        const int count = std::min(bandRows, height - top);
        if (std::memcmp(band(reader, top, count).data(), whole.row(top), rowBytes * static_cast<std::size_t>(count)) !=
            0)
            fault();
    }
}

// A picture too large to read whole: a few bands from the file, each against
// the same rows inside a larger band from memory, read in another order.
void compareSomeBands(PictureReader& fromFile, PictureReader& fromMemory, std::minstd_rand& random)
{
    const int height = fromFile.info().height;
    const std::size_t rowBytes = rowBytesOf(fromFile.info());
    const int most =
        static_cast<int>(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, static_cast<std::size_t>(height)));
    struct Band {
        int top, count;
    };
    std::vector<Band> bands;
    for (int i = 0; i < 3; ++i) {
        const int count = std::uniform_int_distribution<int>(1, most)(random);
        bands.push_back({std::uniform_int_distribution<int>(0, height - count)(random), count});
    }
    for (const Band& b : bands) {
        const std::vector<std::uint8_t> rows = band(fromFile, b.top, b.count);
        const int top = std::max(0, b.top - most / 2);
        const int count = std::min(height - top, b.count + most);
        const std::vector<std::uint8_t> larger = band(fromMemory, top, count);
        if (std::memcmp(rows.data(), larger.data() + rowBytes * static_cast<std::size_t>(b.top - top), rows.size()) !=
            0)
            fault();
    }
    // The first band again, after the reader has gone past it.
    if (band(fromFile, bands[0].top, bands[0].count) != band(fromMemory, bands[0].top, bands[0].count))
        fault();
}

// Saved and opened again: the picture drawn onto a 24-bit one. Saved in
// bands in a random order: the same file.
void roundTrip(const Picture& picture, std::minstd_rand& random)
{
    const auto out = scratchFolder() / "out.bmp";
    writePicture(FileKind::bmp, out, picture);
    const Picture back = readPicture(FileKind::bmp, out).picture;
    Picture expected = Picture::blank(PixelForm::bgr24(), picture.width(), picture.height());
    fixture::drawOnto(expected, picture);
    if (!back.form().is24Bit() || back.width() != picture.width() || back.height() != picture.height())
        fault();
    for (int y = 0; y < picture.height(); ++y)
        if (std::memcmp(back.row(y), expected.row(y), 3 * static_cast<std::size_t>(picture.width())) != 0)
            fault();

    const auto banded = scratchFolder() / "banded.bmp";
    {
        const auto writer = createBmpWriter(banded, picture.width(), picture.height());
        const int bandRows = std::uniform_int_distribution<int>(1, picture.height())(random);
        std::vector<int> tops;
        for (int top = 0; top < picture.height(); top += bandRows)
            tops.push_back(top);
        std::shuffle(tops.begin(), tops.end(), random);
        const std::size_t rowBytes = paddedRowBytes(24, picture.width());
        for (int top : tops) {
            const int count = std::min(bandRows, picture.height() - top);
            const RowSpan span = writer->band(top, count);
            for (int i = 0; i < count; ++i)
                drawRegion(PixelTarget{&writer->form(), picture.width(), 1, rowBytes, span.row(i)}, picture, 0,
                           top + i);
            writer->writeBand();
        }
        writer->commit();
    }
    if (fileBytes(banded) != fileBytes(out))
        fault();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto in = scratchFolder() / "in.bmp";
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // The headers are read and checked alike from memory and from a file.
    const Opened fromMemory = attempt([&] { return openBmpReader(std::make_unique<MemorySource>(bytes)); });
    const Opened fromFile = attempt([&] { return openBmpReader(in); });
    if (fromMemory.message != fromFile.message || !fromMemory.reader != !fromFile.reader)
        fault();
    if (!fromMemory.reader)
        return 0;
    const PictureInfo& info = fromMemory.reader->info();
    const PictureInfo& fileInfo = fromFile.reader->info();
    if (info.width != fileInfo.width || info.height != fileInfo.height || info.form != fileInfo.form ||
        info.stored.has_value() != fileInfo.stored.has_value() ||
        fromMemory.reader->order() != fromFile.reader->order())
        fault();
    if (info.width == 0 || info.height == 0)
        return 0;

    std::minstd_rand random(static_cast<std::uint32_t>(size * 2654435761u) ^ (size > 0 ? data[size / 2] : 0));
    if (rowBytesOf(info) * static_cast<std::size_t>(info.height) > kWholeLimit) {
        compareSomeBands(*fromFile.reader, *fromMemory.reader, random);
        return 0;
    }
    const Picture picture = readPicture(FileKind::bmp, std::make_unique<MemorySource>(bytes)).picture;
    if (picture.form() != info.form || picture.width() != info.width || picture.height() != info.height)
        fault();
    compareBands(picture, *fromFile.reader, random);
    compareBands(picture, *fromMemory.reader, random);
    if (static_cast<std::int64_t>(picture.width()) * picture.height() <= kRoundTripPixels)
        roundTrip(picture, random);
    return 0;
}
