// SPDX-License-Identifier: MIT
// The PNG writer's blocks: however many threads compress them, the file is
// the same, its image data are one zlib stream with the right checksum, and
// its pixels read back exactly; rows of zeros written from one block's bytes
// read as zeros wherever they lie.
#include "formats/png/png_file.h"
#include "formats/transfer.h"

#include "core/draw.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <zlib.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;

std::uint32_t big32(const Bytes& b, std::size_t at)
{
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Walks the file's chunks, checking each one's CRC and the order IHDR,
// IDAT..., IEND; returns the image data laid end to end.
Bytes imageData(const Bytes& file)
{
    static const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(Bytes(file.begin(), file.begin() + 8) == signature);
    Bytes data;
    std::vector<std::string> order;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = big32(file, at);
        EXPECT_LE(at + 12 + length, file.size());
        if (at + 12 + length > file.size())
            break;
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const uLong crc = crc32(0, file.data() + at + 4, 4 + length);
        EXPECT_EQ(crc, big32(file, at + 8 + length)) << type << " at " << at;
        if (type == "IDAT")
            data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        if (order.empty() || order.back() != type)
            order.push_back(type);
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size()) << "bytes after the last chunk";
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    return data;
}

// Inflates the image data with zlib as one stream: it must end exactly at
// the data's end, after `inflated` bytes, its Adler-32 checked by zlib and
// again here.
void expectOneZlibStream(const Bytes& data, std::size_t inflated)
{
    Bytes out(inflated + 1);
    z_stream stream{};
    ASSERT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    EXPECT_EQ(result, Z_STREAM_END) << (stream.msg ? stream.msg : "");
    EXPECT_EQ(stream.total_out, inflated);
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the zlib stream";
    const uLong adler = adler32_z(adler32(0, nullptr, 0), out.data(), stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(adler, big32(data, data.size() - 4));
}

Picture as24(const Picture& words)
{
    Picture expected = Picture::blank(PixelForm::bgr24(), words.width(), words.height());
    test::drawOnto(expected, words);
    return expected;
}

bool samePixels(const Picture& a, const Picture& b)
{
    if (a.form() != b.form() || a.width() != b.width() || a.height() != b.height())
        return false;
    const std::size_t bytes = 3 * static_cast<std::size_t>(a.width());
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), bytes) != 0)
            return false;
    return true;
}

std::uint16_t noise(int x, int y)
{
    return static_cast<std::uint16_t>(
        (static_cast<unsigned>(x) * 7919u + static_cast<unsigned>(y) * 104729u) * 2654435761u >> 17);
}

TEST(PngWriter, AnyNumberOfThreadsWritesOneFileThatReadsBackExactly)
{
    struct Case {
        const char* what;
        Picture picture;
    };
    const Case cases[] = {
        {"every 15-bit colour",
         test::make15(640, 52, [](int x, int y) { return static_cast<std::uint16_t>((y * 640 + x) % 32768); })},
        {"tall: many blocks, the last one short", test::make15(640, 3001, noise)},
        {"wide: a row longer than a block", test::make15(180000, 5, noise)},
        // Rows in several pieces (of 131,072 pixels), each filtered as Sub:
        // pieces of zeros, whose bytes are written again; then a row mostly
        // like the one above, whose second piece is zeros below pixels.
        {"wide: rows in pieces, some of zeros",
         test::make15(450000, 5,
                      [](int x, int y) {
                          const int from = y == 2 ? 131072 : y == 3 ? 262144 : 450000;
                          const unsigned scattered = static_cast<unsigned>(x) * static_cast<unsigned>(x) % 65521u;
                          return x >= from ? noise(static_cast<int>(scattered), 0) : std::uint16_t{0};
                      })},
        {"one pixel", test::make15(1, 1, [](int, int) { return std::uint16_t{0x7FFF}; })},
        {"narrow and tall", test::make15(3, 70000, noise)},
        // Blocks of zeros at the top, below pictures and at the end, where the
        // first one's bytes are written again; a row of zeros alone between.
        {"rows of zeros", test::make15(640, 4000,
                                       [](int x, int y) {
                                           const bool zero =
                                               y < 900 || (y >= 1000 && y < 2500) || y == 2600 || y >= 3100;
                                           return zero ? std::uint16_t{0} : noise(x, y);
                                       })},
        {"all zeros", test::make15(640, 2000, [](int, int) { return std::uint16_t{0}; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const Picture expected = as24(c.picture);
        Bytes first;
        for (unsigned workers : {1u, 2u, 8u}) {
            SCOPED_TRACE(workers);
            const auto path = dir / ("w" + std::to_string(workers) + ".png");
            writeWholePicture(c.picture, *createPngWriter(path, c.picture.width(), c.picture.height(), workers));
            const Bytes file = test::readFile(path);
            if (workers == 1) {
                first = file;
                const std::size_t inflated = static_cast<std::size_t>(c.picture.height()) *
                                             (1 + 3 * static_cast<std::size_t>(c.picture.width()));
                expectOneZlibStream(imageData(file), inflated);
            } else {
                EXPECT_TRUE(file == first) << "the bytes depend on the threads";
            }
            EXPECT_TRUE(samePixels(readWholePicture(*openPngReader(path)), expected));
        }
        // Rows already in the file's form are taken where they lie, not
        // through the writer's band: the same file.
        const auto path = dir / "as-they-are.png";
        writeWholePicture(expected, *createPngWriter(path, expected.width(), expected.height(), 2));
        EXPECT_TRUE(test::readFile(path) == first) << "rows taken as they are write another file";
    }
}

// A writer dropped before commit() leaves no file, its threads stopped.
TEST(PngWriter, AnUnfinishedFileLeavesNothing)
{
    TempDir dir;
    const Picture picture = test::make15(640, 3000, noise);
    {
        const auto writer = createPngWriter(dir / "half.png", 640, 3000, 2);
        const RowSpan band = writer->band(0, 2000);
        for (int y = 0; y < 2000; ++y)
            std::memset(band.row(y), y & 0xFF, 3 * 640);
        writer->writeBand();
    }
    EXPECT_TRUE(test::listFolder(dir.path()).empty());
}

}  // namespace
}  // namespace strview
