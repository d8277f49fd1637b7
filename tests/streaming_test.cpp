// SPDX-License-Identifier: MIT
#include "convert/conversion.h"

#include "picture_files.h"
#include "test_support.h"
#include "core/errors.h"
#include "formats/registry.h"
#include "formats/str/str_file.h"
#include "formats/transfer.h"
#include "formats/registry.h"
#include "formats/wad/wad_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;
using Conversion = std::function<void(const std::filesystem::path&, const std::filesystem::path&)>;

// What the window writes: the input opened with its format's reader, then
// saved with the output's writer.
const Conversion windowStrToBmp = [](const auto& in, const auto& out) {
    writePicture(FileKind::bmp, out, readPicture(FileKind::str, in).picture);
};
const Conversion windowWadToBmp = [](const auto& in, const auto& out) {
    writePicture(FileKind::bmp, out, readPicture(FileKind::wad, in).picture);
};
const Conversion windowBmpToStr = [](const auto& in, const auto& out) {
    writePicture(FileKind::str, out, readPicture(FileKind::bmp, in).picture);
};

// What strconv writes: the input's reader piped into the output's writer.
Conversion piped(FileKind from, FileKind to)
{
    return [from, to](const auto& in, const auto& out) { convertFile({in, from}, {out, to}); };
}
const Conversion streamStrToBmp = piped(FileKind::str, FileKind::bmp);
const Conversion streamWadToBmp = piped(FileKind::wad, FileKind::bmp);
const Conversion convertBmpToStr = piped(FileKind::bmp, FileKind::str);

// The outcome of a conversion: the bytes written, or the failure's message.
struct Outcome {
    bool written = false;
    Bytes bytes;
    std::string message;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome outcomeOf(const Conversion& convert, const std::filesystem::path& in, const std::filesystem::path& out)
{
    std::error_code ec;
    std::filesystem::remove(out, ec);
    try {
        convert(in, out);
        return {true, test::readFile(out), {}};
    } catch (const Error& e) {
        EXPECT_FALSE(std::filesystem::exists(out)) << "a failed conversion made " << out;
        return {false, {}, e.what()};
    }
}

void expectSameAsWindow(const char* what, const Bytes& input, const char* inName, const char* outName,
                        const Conversion& stream, const Conversion& window)
{
    TempDir dir;
    test::writeFile(dir / inName, input);
    const Outcome streamed = outcomeOf(stream, dir / inName, dir / outName);
    const Outcome windowed = outcomeOf(window, dir / inName, dir / "window.out");
    EXPECT_EQ(streamed.written, windowed.written) << what << ": " << streamed.message << " / " << windowed.message;
    EXPECT_EQ(streamed.message, windowed.message) << what;
    EXPECT_TRUE(streamed.bytes == windowed.bytes) << what << ": " << streamed.bytes.size() << " bytes streamed, "
                                                  << windowed.bytes.size() << " written by the window";
    std::filesystem::remove(dir / "window.out");
    std::filesystem::remove(dir / outName);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{inName}) << what << ": nothing left behind";
}

// Row counts around the bands' edges, and files with bytes that make no row.
TEST(Piping, StrToBmpWritesWhatTheWindowWrites)
{
    const std::pair<int, std::size_t> cases[] = {{1, 0}, {127, 0}, {128, 0}, {129, 1279}, {300, 77}, {0, 0}, {0, 1000}};
    for (const auto& [rows, trailing] : cases) {
        const std::string what = std::to_string(rows) + " rows and " + std::to_string(trailing) + " bytes";
        expectSameAsWindow(what.c_str(), fixture::strFile(rows, trailing), "in.str", "out.bmp", streamStrToBmp,
                           windowStrToBmp);
    }
}

TEST(Piping, WadToBmpWritesWhatTheWindowWrites)
{
    struct Case {
        std::uint32_t entries;
        int rows;
        std::size_t partial, tail;
    };
    const Case cases[] = {{0, 1, 0, 0}, {3, 255, 0, 5}, {1, 256, 100, 0}, {7, 257, 767, 40}, {2, 0, 500, 0}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.entries) + " entries, " + std::to_string(c.rows) + " rows";
        expectSameAsWindow(what.c_str(), fixture::wadFile(c.entries, c.rows, c.partial, c.tail), "in.wad", "out.bmp",
                           streamWadToBmp, windowWadToBmp);
    }
    // Cut short in the header, and in the rows.
    expectSameAsWindow("short header", Bytes{1, 2, 3, 4, 9, 0, 0, 0}, "in.wad", "out.bmp", streamWadToBmp,
                       windowWadToBmp);
    Bytes cut = fixture::wadFile(1, 10);
    cut.resize(cut.size() - 1);
    expectSameAsWindow("short rows", cut, "in.wad", "out.bmp", streamWadToBmp, windowWadToBmp);
}

// Widths that pad their rows every way, narrower and wider than 640, heights
// around the bands' edges; then variants that aren't the streamed layout and
// go through the reader of every BMP file, which must give the same bytes.
TEST(Piping, BmpToStrWritesWhatTheWindowWrites)
{
    const std::pair<int, int> sizes[] = {{640, 1}, {640, 205}, {640, 206}, {1, 300},  {2, 7},
                                         {3, 2},   {4, 600},   {641, 5},   {1000, 3}, {100000, 2}};
    for (const auto& [width, height] : sizes) {
        const std::string what = std::to_string(width) + " x " + std::to_string(height);
        expectSameAsWindow(what.c_str(), fixture::bmp24File(width, height), "in.bmp", "out.str", convertBmpToStr,
                           windowBmpToStr);
    }

    const auto patched = [](std::size_t at, std::vector<std::uint8_t> bytes) {
        Bytes file = fixture::bmp24File(5, 4);
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        return file;
    };
    Bytes shortData = fixture::bmp24File(5, 4);
    shortData.resize(shortData.size() - 3);
    const Bytes cutHeader(shortData.begin(), shortData.begin() + 30);
    const std::pair<const char*, Bytes> variants[] = {
        {"8 bits with a colour table", fixture::bmp8File(7, 3)},
        {"top-down rows", patched(22, {0xFC, 0xFF, 0xFF, 0xFF})},
        {"pixel data stop short", shortData},
        {"a colour count on a 24-bit file", patched(46, {2, 0, 0, 0})},
        {"two planes", patched(26, {2, 0})},
        {"not BM", patched(0, {'X', 'Y'})},
        {"a zero width", patched(18, {0, 0, 0, 0})},
        {"an empty file", Bytes{}},
        {"a cut header", cutHeader},
    };
    for (const auto& [what, bytes] : variants)
        expectSameAsWindow(what, bytes, "in.bmp", "out.str", convertBmpToStr, windowBmpToStr);
}

// Reading ahead on a thread of its own (where a conversion may have two and
// the input's rows are the larger) writes the bytes that reading band by
// band does, from rows that come bottom-up; a read that fails there fails
// the conversion and leaves no file.
TEST(Piping, ReadingAheadWritesTheSameAndFailsAlike)
{
    TempDir dir;
    // 136 rows a band: 3, 4 and a part, 10 and a part bands.
    for (const int rows : {408, 409, 545, 1361}) {
        test::writeFile(dir / "in.str", fixture::strFile(rows));
        convertFile({dir / "in.str", FileKind::str}, {dir / "one.bmp", FileKind::bmp}, {.workers = 1});
        convertFile({dir / "in.str", FileKind::str}, {dir / "two.bmp", FileKind::bmp}, {.workers = 2});
        EXPECT_TRUE(test::readFile(dir / "one.bmp") == test::readFile(dir / "two.bmp")) << rows << " rows";
        convertFile({dir / "two.bmp", FileKind::bmp}, {dir / "one.str", FileKind::str}, {.workers = 1});
        convertFile({dir / "two.bmp", FileKind::bmp}, {dir / "two.str", FileKind::str}, {.workers = 2});
        EXPECT_TRUE(test::readFile(dir / "one.str") == test::readFile(dir / "two.str")) << rows << " rows";
        convertFile({dir / "two.bmp", FileKind::bmp}, {dir / "dithered.str", FileKind::str},
                    {.dither = true, .workers = 2});
        EXPECT_EQ(test::readFile(dir / "dithered.str").size(), kStrRowBytes * static_cast<std::size_t>(rows));
    }

    // 24-bit rows (read ahead into the STR's smaller ones) that fail to come
    // from row 1000 on, of 2000.
    class FailingReader final : public PictureReader {
    public:
        FailingReader()
        {
            info_.width = 640;
            info_.height = 2000;
            info_.form = PixelForm::bgr24();
        }
        void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override
        {
            if (top + count > 1000)
                throw ioError(io_code::readBeyondEnd, "failing.str");
            std::memset(rows, 0x11, stride * static_cast<std::size_t>(count));
        }
    };
    FailingReader reader;
    {
        const auto writer = createWriter(FileKind::str, Destination(dir / "failed.str"), 640, 2000);
        try {
            transferPicture(reader, *writer, {.readAhead = true});
            ADD_FAILURE() << "converted";
        } catch (const Error& e) {
            EXPECT_EQ(e.path(), "failing.str");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "failed.str"));
}

TEST(Piping, AFailureNamesTheFileAtFault)
{
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(3));
    test::writeFile(dir / "short.wad", Bytes{1, 2, 3});
    test::writeFile(dir / "a.wad", fixture::wadFile(1, 2));
    test::writeFile(dir / "a.bmp", fixture::bmp24File(4, 4));
    std::filesystem::create_directory(dir / "folder.bmp");
    {
        // Sparse: more rows than a picture may have, by its size alone.
        std::ofstream huge(dir / "huge.str", std::ios::binary);
        huge.seekp(static_cast<std::streamoff>((kMaxDimension + 1) * kStrRowBytes));
        huge.put('\0');
    }
    struct Case {
        std::function<void()> convert;
        std::filesystem::path atFault;
        std::string message;
    };
    const Case cases[] = {
        {[&] { streamStrToBmp(dir / "missing.str", dir / "out.bmp"); }, dir / "missing.str", "File not found"},
        {[&] { streamStrToBmp(dir / "a.str", dir / "no" / "out.bmp"); }, dir / "no" / "out.bmp",
         "Cannot create file " + (dir / "no" / "out.bmp").string()},
        {[&] { streamWadToBmp(dir / "a.wad", dir / "folder.bmp"); }, dir / "folder.bmp",
         "Cannot create file " + (dir / "folder.bmp").string()},
        {[&] { convertBmpToStr(dir / "a.bmp", dir / "no" / "out.str"); }, dir / "no" / "out.str", "Invalid filename"},
        {[&] { streamStrToBmp(dir / "huge.str", dir / "out.bmp"); }, dir / "huge.str", kOutOfResources},
        {[&] { streamWadToBmp(dir / "short.wad", dir / "out.bmp"); }, dir / "short.wad", "Read beyond end of file"},
        {[&] { convertBmpToStr(dir / "missing.bmp", dir / "out.str"); }, dir / "missing.bmp",
         "Cannot open file " + (dir / "missing.bmp").string()},
    };
    for (const Case& c : cases) {
        try {
            c.convert();
            ADD_FAILURE() << c.message << ": converted";
        } catch (const Error& e) {
            EXPECT_EQ(e.path(), c.atFault) << c.message;
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp")) << c.message;
    }
}

// What the input lacks or has too much of is told, once, before anything is
// written, and the output is what it would be without the warning.
TEST(Piping, PartialRowsAndMissingRowsAreTold)
{
    Bytes shortBmp = fixture::bmp24File(5, 4);
    shortBmp.resize(shortBmp.size() - 20);  // the last row and part of the one before
    struct Case {
        const char* name;
        Bytes bytes;
        FileKind kind;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a.str",
         fixture::strFile(2, 1),
         FileKind::str,
         {"a.str: warning: the last 1 byte makes no whole row and is dropped"}},
        {"b.str",
         fixture::strFile(1, 1279),
         FileKind::str,
         {"b.str: warning: the last 1279 bytes make no whole row and are dropped"}},
        {"c.str", fixture::strFile(3), FileKind::str, {}},
        {"d.bmp",
         shortBmp,
         FileKind::bmp,
         {"d.bmp: warning: the pixel data stop short: 2 of 4 rows are missing and read as black"}},
        {"e.bmp",
         fixture::Bmp{.width = 7, .height = 300}.build(),
         FileKind::bmp,
         {"e.bmp: warning: the pixel data stop short: 300 of 300 rows are missing and read as black"}},
        {"f.bmp", fixture::bmp24File(5, 4), FileKind::bmp, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::writeFile(dir / c.name, c.bytes);
        Warnings warnings;
        ConversionOptions options;
        options.warnings = &warnings;
        convertFile({dir / c.name, c.kind}, {dir / "out.bmp", FileKind::bmp}, options);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(dir.path().string() + "/" + line);
        // Only what the input lacks or has too much of: the fixtures' words
        // set bit 15 too, which is told in a table of its own.
        std::vector<std::string> told;
        for (const std::string& line : warnings.lines())
            if (line.find("bit 15") == std::string::npos)
                told.push_back(line);
        EXPECT_EQ(told, expected) << c.name;
    }
}

// One rule for empty pictures: no output takes one, STR included, and the
// input is blamed; a partial row alone is still told.
TEST(Piping, NoOutputTakesAnEmptyPicture)
{
    TempDir dir;
    test::writeFile(dir / "one-byte.str", Bytes{7});
    test::writeFile(dir / "zero-wide.bmp", fixture::Bmp{.width = 0, .height = 10}.build());
    for (const auto& [in, kind] : {std::pair{"one-byte.str", FileKind::str}, std::pair{"zero-wide.bmp", FileKind::bmp}})
        for (const FileKind to : {FileKind::str, FileKind::bmp}) {
            const auto out = dir / "out";
            const std::string message = test::messageOf([&] { convertFile({dir / in, kind}, {out, to}); });
            EXPECT_EQ(message, "There is no picture to save") << in;
            EXPECT_FALSE(std::filesystem::exists(out)) << in;
        }
    EXPECT_EQ(test::messageOf([&] { writePicture(FileKind::str, dir / "nothing.str", Picture()); }),
              "There is no picture to save");
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing.str"));
}

// A 16-bit BMP's top bit is alpha or unused: the STR words are those of the
// same colours from a 24-bit BMP, bit 15 clear.
TEST(Piping, ASixteenBitBmpsTopBitIsNotCarriedIntoStr)
{
    // Four colours as 5-5-5 words with the top bit set, and as 24-bit pixels.
    const std::uint16_t words[4] = {0x8000, 0xFFFF, 0x801F, 0xFC00};
    Bytes sixteen, twentyFour;
    for (const std::uint16_t word : words) {
        const std::uint16_t colour = word & 0x7FFF;
        fixture::put16(sixteen, word);
        for (const int shift : {0, 5, 10}) {
            const unsigned channel = (colour >> shift) & 31;
            twentyFour.push_back(static_cast<std::uint8_t>(channel << 3 | channel >> 2));
        }
    }
    twentyFour.resize(12);
    TempDir dir;
    const std::pair<const char*, fixture::Bmp> variants[] = {
        {"x1r5g5b5.bmp", fixture::Bmp{.width = 4, .bitsPerPixel = 16, .pixels = sixteen}},
        {"a1r5g5b5.bmp", fixture::Bmp{.headerSize = 108,
                                      .width = 4,
                                      .bitsPerPixel = 16,
                                      .compression = fixture::bmp::kBitFields,
                                      .masks = {0x7C00, 0x03E0, 0x001F, 0x8000},
                                      .pixels = sixteen}},
    };
    test::writeFile(dir / "twin.bmp", fixture::Bmp{.width = 4, .pixels = twentyFour}.build());
    convertBmpToStr(dir / "twin.bmp", dir / "twin.str");
    const Bytes expected = test::readFile(dir / "twin.str");
    for (const auto& [name, file] : variants) {
        test::writeFile(dir / name, file.build());
        convertBmpToStr(dir / name, dir / "out.str");
        EXPECT_EQ(test::readFile(dir / "out.str"), expected) << name;
        // The window's Save as Str gives the same words.
        writePicture(FileKind::str, dir / "window.str", readPicture(FileKind::bmp, dir / name).picture);
        EXPECT_EQ(test::readFile(dir / "window.str"), expected) << name;
        std::filesystem::remove(dir / "out.str");
    }
}

// Each writer takes the largest picture its reader opens, and refuses one
// more row before any file is touched, naming its limit; the reader then
// opens a file of that largest size, header and all.
TEST(Piping, EachWriterTakesWhatItsReaderOpensAndNoMore)
{
    TempDir dir;
    struct Case {
        FileKind kind;
        int width;
        int height;  // the largest; one more row is refused
        std::string refusal;
        std::function<Bytes()> largestFile;  // or none: the writer's own is read
    };
    const Case cases[] = {
        {FileKind::str, 640, kStrMaxWrittenRows, "The picture is too large for an STR file: at most 838860 rows", {}},
        {FileKind::bmp, 1 << 24, 21, "The picture is too large for a BMP file: at most 1 GiB of pixels", {}},
        {FileKind::bmp,
         1,
         1 << 24,
         "The picture is too large for a BMP file: at most 16777216 pixels wide and high",
         {}},
    };
    for (const Case& c : cases) {
        const auto path = dir / "largest";
        {
            // Only the last row is written: the rest of the file is a hole.
            auto writer = createWriter(c.kind, path, c.width, c.height);
            const RowSpan span = writer->band(c.height - 1, 1);
            std::memset(span.row(0), 0, paddedRowBytes(writer->form().bitsPerPixel, writer->width()));
            writer->writeBand();
            writer->commit();
        }
        // A file of one row written holds far fewer bytes than its picture.
        const auto reader = openReader(c.kind, path, {.anySize = true});
        EXPECT_EQ(reader->info().width, c.width);
        EXPECT_EQ(reader->info().height, c.height);
        std::filesystem::remove(path);
        EXPECT_EQ(test::messageOf([&] { createWriter(c.kind, path, c.width, c.height + 1); }), c.refusal);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// A writer of 24-bit rows that takes rows of its own form as they are, as
// the BMP and WAD writers do, and keeps what it was handed.
class RowsKept final : public PictureWriter {
public:
    RowsKept(int width, int height)
        : width_(width),
          height_(height),
          rows_(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
    }
    const PixelForm& form() const noexcept override { return form_; }
    int width() const noexcept override { return width_; }
    int height() const noexcept override { return height_; }
    RowSpan band(int, int) override
    {
        ADD_FAILURE() << "rows of the writer's own form went through band()";
        return {};
    }
    void writeBand() override {}
    bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride) override
    {
        mostRowsAtOnce = std::max(mostRowsAtOnce, count);
        for (int i = 0; i < count; ++i)
            std::memcpy(rows_.data() + 3 * static_cast<std::size_t>(width_) * static_cast<std::size_t>(top + i),
                        rows + stride * static_cast<std::size_t>(i), 3 * static_cast<std::size_t>(width_));
        return true;
    }
    void commit() override {}

    int mostRowsAtOnce = 0;
    const Bytes& rows() const { return rows_; }

private:
    PixelForm form_ = PixelForm::bgr24();
    int width_;
    int height_;
    Bytes rows_;
};

TEST(WholePicture, RowsOfTheWritersOwnFormGoInBands)
{
    // A writer that copies such rows into a band of its own would otherwise
    // hold a second picture: the window's Save in WAD of a whole block took
    // 48 MiB of fresh memory and four times the time.
    constexpr int kWidth = 256;
    constexpr int kHeight = 20000;
    Picture picture = Picture::forOverwrite(PixelForm::bgr24(), kWidth, kHeight);
    Bytes expected;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 3 * kWidth; ++x) {
            picture.mutableRow(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
            expected.push_back(picture.row(y)[x]);
        }
    RowsKept writer(kWidth, kHeight);
    writeWholePicture(picture, writer);
    EXPECT_EQ(writer.rows(), expected);
    EXPECT_GT(writer.mostRowsAtOnce, 0);
    EXPECT_LT(writer.mostRowsAtOnce, kHeight);
}

}  // namespace
}  // namespace strview
