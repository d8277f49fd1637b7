// SPDX-License-Identifier: MIT
#include "formats/str/str_file.h"
#include "formats/str/str_top_bit.h"
#include "formats/registry.h"
#include "formats/transfer.h"

#include "core/colour.h"
#include "core/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;

Bytes countingBytes(std::size_t n)
{
    return fixture::patternBytes(n, {.step = 31, .every = 256});
}

// The words with bit 15 set, one byte at a time: what the count must agree with.
std::uint64_t topBitWordsOneByOne(const Bytes& bytes, std::size_t n)
{
    std::uint64_t count = 0;
    for (std::size_t i = 1; i < n; i += 2)
        count += bytes[i] >> 7;
    return count;
}

// strconv --info counts these words over the whole file, four at a time: a
// count off by one lane, one run of words or one tail byte would mislead.
TEST(CountTopBitWords, CountsEveryWordWithBit15WhateverTheLength)
{
    struct Case {
        Bytes bytes;
        std::uint64_t count;
    };
    const Case cases[] = {
        {{}, 0},
        {{0xff}, 0},  // half a word
        {{0x00, 0x80}, 1},
        {{0x80, 0x00}, 0},  // bit 7, not 15
        {{0x00, 0x80, 0xff}, 1},
        {Bytes(15, 0xff), 7},
        {Bytes(16, 0xff), 8},
        {Bytes(17, 0xff), 8},
        {Bytes(1000, 0x7f), 0},
        // More words than one run of sums holds (65,535 of eight bytes), all set.
        {Bytes(8 * 65535 + 8, 0xff), 4 * 65536},
        {Bytes(1 << 20, 0xff), 1 << 19},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countTopBitWords(c.bytes.data(), c.bytes.size()), c.count) << c.bytes.size() << " bytes";

    // Bit 15 here and there: every length up to a few words, and at each
    // byte offset, so that every tail and every lane is taken.
    const Bytes varied = fixture::patternBytes(4096, {.step = 97, .every = 7, .carry = 3});
    for (std::size_t from = 0; from < 8; ++from)
        for (std::size_t n = 0; n + from <= 80; ++n) {
            const Bytes part(varied.begin() + static_cast<std::ptrdiff_t>(from),
                             varied.begin() + static_cast<std::ptrdiff_t>(from + n));
            EXPECT_EQ(countTopBitWords(part.data(), n), topBitWordsOneByOne(part, n)) << from << ", " << n;
        }
    EXPECT_EQ(countTopBitWords(varied.data(), varied.size()), topBitWordsOneByOne(varied, varied.size()));
}

// The count reads the rows of a file several megabytes at a time: words
// either side of where one read ends and the next begins, the last word of
// the last whole row, and none of the bytes of no whole row.
TEST(CountTopBitWords, CountsTheWholeRowsOfAFileAcrossItsReads)
{
    constexpr int kRows = 3300;  // more than 4 MiB of rows
    Bytes str = fixture::strFile(kRows, 7, fixture::filled(0x7f));
    std::uint64_t expected = 0;
    for (std::size_t w : {std::size_t{0}, std::size_t{639}, std::size_t{3276 * 640 - 1}, std::size_t{3276 * 640},
                          std::size_t{3277 * 640}, std::size_t{kRows * 640 - 1}}) {
        str[2 * w + 1] |= 0x80;
        ++expected;
    }
    for (std::size_t i = kRows * 1280; i < str.size(); ++i)
        str[i] = 0xff;  // the partial row
    TempDir dir;
    test::writeFile(dir / "a.str", str);
    const auto reader = openReader(FileKind::str, dir / "a.str");
    ASSERT_EQ(reader->info().height, kRows);
    EXPECT_EQ(countSpareBits(*reader), expected);
    EXPECT_EQ(countSpareBits(*openReader(FileKind::str, std::make_unique<MemorySource>(str))), expected);
}

TEST(ReadStr, HeightIsTheFileSizeInWholeRows)
{
    struct Case {
        std::size_t fileSize;
        int height;
    };
    TempDir dir;
    for (const Case c : {Case{307200, 240}, Case{1300, 1}, Case{1279, 0}, Case{0, 0}, Case{1280, 1}}) {
        const Bytes bytes = countingBytes(c.fileSize);
        test::writeFile(dir / "a.str", bytes);
        const Picture picture = readPicture(FileKind::str, dir / "a.str").picture;
        EXPECT_EQ(picture.width(), 640) << c.fileSize;
        EXPECT_EQ(picture.height(), c.height) << c.fileSize;
        EXPECT_TRUE(picture.form().is15Bit());
        ASSERT_EQ(picture.byteCount(), 1280u * c.height);
        EXPECT_TRUE(std::equal(picture.bits(), picture.bits() + picture.byteCount(), bytes.begin()))
            << "the rows are the file's bytes";
    }
}

TEST(ReadStr, EachPixelIsFoundAtItsOffsetInTheFile)
{
    TempDir dir;
    const Bytes bytes = countingBytes(1280 * 3);
    test::writeFile(dir / "a.str", bytes);
    const OpenedPicture read = readPicture(FileKind::str, dir / "a.str");
    const Picture& picture = read.picture;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{1, 1}, std::pair{320, 2}}) {
        const std::uint64_t at = read.info.stored->at(x, y);
        ASSERT_LE(at + 2, bytes.size());
        EXPECT_EQ(picture.row(y)[2 * x], bytes[at]) << x << ", " << y;
        EXPECT_EQ(picture.row(y)[2 * x + 1], bytes[at + 1]) << x << ", " << y;
    }
}

TEST(ReadStr, OpensReadOnlyFiles)
{
    TempDir dir;
    test::writeFile(dir / "ro.str", countingBytes(2560));
    std::filesystem::permissions(dir / "ro.str", std::filesystem::perms::owner_read);
    EXPECT_EQ(readPicture(FileKind::str, dir / "ro.str").picture.height(), 2);
}

TEST(ReadStr, ErrorsCarryTheUsersMessages)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.str");
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir / "missing.str", "File not found"},
        {dir / "nofolder" / "a.str", "Invalid filename"},
        {dir / "folder.str", "File access denied"},
    };
    for (const auto& [path, message] : cases) {
        try {
            readPicture(FileKind::str, path).picture;
            ADD_FAILURE() << path << " opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Fault::io) << path;
            EXPECT_STREQ(e.what(), message) << path;
        }
    }
}

TEST(ReadStr, AFileTooLargeForAPictureIsRefusedNotTruncated)
{
    TempDir dir;
    {
        // A sparse file: big by its size, but it takes no disk.
        std::ofstream out(dir / "huge.str", std::ios::binary);
        out.seekp(static_cast<std::streamoff>(kMaxPixelBytes + kStrRowBytes));
        out.put('\0');
    }
    try {
        readPicture(FileKind::str, dir / "huge.str").picture;
        ADD_FAILURE() << "a picture over the limit opened";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kOutOfResources);
    }
}

TEST(WriteStr, WritesWholeRowsOfTheFirst640Columns)
{
    TempDir dir;
    // Opened from a file with 20 trailing bytes: they are not written back.
    const Bytes source = countingBytes(1280 * 3 + 20);
    test::writeFile(dir / "in.str", source);
    writePicture(FileKind::str, dir / "out.str", readPicture(FileKind::str, dir / "in.str").picture);
    EXPECT_EQ(test::readFile(dir / "out.str"), Bytes(source.begin(), source.begin() + 3840));

    // Wider: the left 640 columns, converted from 24 bits.
    Picture wide = Picture::blank(PixelForm::bgr24(), 1000, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 1000; ++x) {
            std::uint8_t* px = wide.mutableRow(y) + 3 * x;
            px[0] = static_cast<std::uint8_t>(x);  // blue
            px[1] = 0;
            px[2] = static_cast<std::uint8_t>(y);  // red
        }
    writePicture(FileKind::str, dir / "wide.str", wide);
    const Bytes written = test::readFile(dir / "wide.str");
    ASSERT_EQ(written.size(), 384000u);
    const Picture back = readPicture(FileKind::str, dir / "wide.str").picture;
    EXPECT_EQ(back.pixel(639, 299), (Bgr{widen5(narrow8to5(639 & 0xFF)), 0, widen5(narrow8to5(299 & 0xFF))}));
    EXPECT_EQ(written[1], 0) << "bit 15 is written as 0 when converting";

    // Narrower: white on the right.
    const Picture narrow = test::make15(320, 200, [](int, int) { return 0x1234; });
    writePicture(FileKind::str, dir / "narrow.str", narrow);
    const Picture padded = readPicture(FileKind::str, dir / "narrow.str").picture;
    ASSERT_EQ(padded.height(), 200);
    for (int y : {0, 199}) {
        EXPECT_EQ(padded.row(y)[2 * 319], 0x34);
        EXPECT_EQ(padded.row(y)[2 * 320], 0xFF);
        EXPECT_EQ(padded.row(y)[2 * 639 + 1], 0xFF);
    }
}

// One rule for every output: an empty picture is refused, and no file is
// touched.
TEST(WriteStr, NothingOpenedIsRefused)
{
    TempDir dir;
    test::writeFile(dir / "old.str", Bytes{1, 2, 3});
    for (const Picture& empty :
         {Picture(), Picture::blank(PixelForm::rgb15(), 640, 0), Picture::blank(PixelForm::bgr24(), 0, 10)}) {
        EXPECT_EQ(test::messageOf([&] { writePicture(FileKind::str, dir / "empty.str", empty); }),
                  "There is no picture to save");
        EXPECT_EQ(test::messageOf([&] { writePicture(FileKind::str, dir / "old.str", empty); }),
                  "There is no picture to save");
    }
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"old.str"});
    EXPECT_EQ(test::readFile(dir / "old.str"), (Bytes{1, 2, 3}));
}

TEST(WriteStr, AFailedWriteLeavesTheOldFile)
{
    TempDir dir;
    const Bytes old = countingBytes(1280);
    test::writeFile(dir / "keep.str", old);
    const std::string message = test::messageOf([&] {
        test::ScopedLimit limit(RLIMIT_FSIZE, 5000);
        writePicture(FileKind::str, dir / "keep.str", test::make15(640, 10, [](int, int) { return 0; }));
    });
    EXPECT_EQ(message, "File too large");
    EXPECT_EQ(test::readFile(dir / "keep.str"), old);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"keep.str"});
}

}  // namespace
}  // namespace strview
