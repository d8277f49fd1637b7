// SPDX-License-Identifier: MIT
// Save in WAD as all or nothing: whatever happens part-way, the file is the
// old one or the new one byte for byte, and no scratch file stays behind.
#include "formats/wad/wad_file.h"
#include "formats/registry.h"

#include "core/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;
using test::messageOf;

Bytes patternBytes(std::size_t n, unsigned seed)
{
    return fixture::patternBytes(n, {.step = 131, .every = 512, .carry = 7, .seed = seed});
}

// First word, N entries, block size S, then `present` bytes of the block and
// `tail` bytes after it.
Bytes wadFile(std::uint32_t entries, std::uint32_t blockSize, std::size_t present, std::size_t tail)
{
    return fixture::Wad{.firstWord = 0x44415721,
                        .entries = patternBytes(8 * std::size_t{entries}, 3),
                        .blockSize = blockSize,
                        .block = patternBytes(present + tail, 11)}
        .build();
}

Picture pictureOf(int height, unsigned seed)
{
    Picture picture = Picture::forOverwrite(PixelForm::bgr24(), kWadWidth, height);
    const Bytes bytes = patternBytes(picture.byteCount(), seed);
    std::copy(bytes.begin(), bytes.end(), picture.mutableBits());
    return picture;
}

// What writing the rows over the block in place makes of the file, as Save in
// WAD always did: every byte kept but the whole rows, the file grown to hold them.
Bytes writtenInPlace(Bytes file, std::uint64_t blockOffset, const Picture& picture)
{
    const std::size_t end = blockOffset + picture.byteCount();
    file.resize(std::max(file.size(), end));
    for (std::size_t i = 0; i < picture.byteCount(); i += 3) {
        file[blockOffset + i] = picture.bits()[i + 2];
        file[blockOffset + i + 1] = picture.bits()[i + 1];
        file[blockOffset + i + 2] = picture.bits()[i];
    }
    return file;
}

Bytes readAll(const std::filesystem::path& path)
{
    Bytes bytes(std::filesystem::file_size(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const std::size_t got = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    if (f)
        std::fclose(f);
    bytes.resize(got);
    return bytes;
}

TEST(SaveInWad, WritesWhatWritingInPlaceWrote)
{
    struct Case {
        const char* what;
        std::uint32_t entries;
        std::uint32_t blockSize;
        std::size_t present;
        std::size_t tail;
    };
    const Case cases[] = {
        {"a tail after the block", 3, 768 * 40, 768 * 40, 5000},
        {"S mod 768 bytes and a tail", 1, 768 * 7 + 500, 768 * 7 + 500, 33},
        {"the file ends in the S mod 768 bytes", 0, 768 * 3 + 600, 768 * 3 + 100, 0},
        {"many entries, a long tail", 5000, 768 * 300, 768 * 300, 700 * 1024},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Bytes old = wadFile(c.entries, c.blockSize, c.present, c.tail);
        test::writeFile(dir / "a.wad", old);
        const Picture picture = pictureOf(static_cast<int>(c.blockSize / 768), c.entries);
        writePicture(FileKind::wad, dir / "a.wad", picture);
        EXPECT_EQ(test::readFile(dir / "a.wad"), writtenInPlace(old, 12 + 8 * std::uint64_t{c.entries}, picture))
            << c.what;
        EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"a.wad"}) << c.what;
    }
}

// A file that doesn't hold its block's whole rows is refused as Open WAD
// refuses it, and left as it was, rather than grown to what its size field
// says.
TEST(SaveInWad, AFileThatDoesNotHoldItsBlockIsRefused)
{
    struct Case {
        const char* what;
        std::uint32_t entries;
        std::uint32_t blockSize;
        std::size_t present;
    };
    const Case cases[] = {
        {"the file ends inside the rows", 9, 768 * 5, 768 * 2 + 17},
        {"the file ends at the block", 2, 768 * 4 + 1, 0},
        {"a block of 4 GiB in a file of 12 bytes", 0, 0xFFFFFFFF, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Bytes old = wadFile(c.entries, c.blockSize, c.present, 0);
        test::writeFile(dir / "a.wad", old);
        const int rows = static_cast<int>(c.blockSize / 768);
        EXPECT_EQ(test::messageOf([&] { createWadWriter(dir / "a.wad", 256, rows); }), "Read beyond end of file")
            << c.what;
        EXPECT_EQ(test::readFile(dir / "a.wad"), old) << c.what;
        EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"a.wad"}) << c.what;
    }
}

TEST(SaveInWad, BandsGoInAnyOrder)
{
    TempDir dir;
    const Bytes old = wadFile(2, 768 * 10 + 5, 768 * 10 + 5, 9);
    test::writeFile(dir / "a.wad", old);
    const Picture picture = pictureOf(10, 77);
    const auto writer = createWadWriter(dir / "a.wad", 256, 10);
    for (const auto& [top, count] : {std::pair{7, 3}, std::pair{0, 4}, std::pair{4, 3}}) {
        const RowSpan span = writer->band(top, count);
        for (int i = 0; i < count; ++i)
            std::memcpy(span.row(i), picture.row(top + i), 768);
        writer->writeBand();
    }
    EXPECT_EQ(test::readFile(dir / "a.wad"), old) << "nothing changes before commit()";
    writer->commit();
    EXPECT_EQ(test::readFile(dir / "a.wad"), writtenInPlace(old, 28, picture));
}

TEST(SaveInWad, AWriterDroppedPartWayLeavesTheOldFileAndNoScratchFile)
{
    TempDir dir;
    const Bytes old = wadFile(1, 768 * 8, 768 * 8, 100);
    test::writeFile(dir / "a.wad", old);
    {
        const auto writer = createWadWriter(dir / "a.wad", 256, 8);
        writer->band(0, 4);
        writer->writeBand();
    }
    EXPECT_EQ(test::readFile(dir / "a.wad"), old);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"a.wad"});
}

// A size field of 0xFFFFFFFF in a file of 12 bytes: a block of 256 x
// 5,592,405 pixels (4 GB) that the writer takes a band at a time, with no
// memory for the whole block.
TEST(SaveInWad, AHugeBlockTakesNoMoreThanItsBands)
{
    TempDir dir;
    // Sparse: the file holds the block, as holes. The largest block any
    // reader opens: 1 GiB of rows (a larger one is refused, below).
    constexpr std::uint32_t kBlock = (std::uint32_t{1} << 30) / 768 * 768;
    test::writeFile(dir / "a.wad", wadFile(0, kBlock, 0, 0));
    std::filesystem::resize_file(dir / "a.wad", 12 + std::uint64_t{kBlock});
    const auto oldSize = std::filesystem::file_size(dir / "a.wad");
    {
        const int rows = kBlock / 768;
        const auto writer = createWadWriter(dir / "a.wad", 256, rows);
        EXPECT_EQ(writer->height(), rows);
        const RowSpan span = writer->band(rows - 2, 2);
        std::memset(span.first, 0x5A, 2 * 768);
        writer->writeBand();
    }
    EXPECT_EQ(std::filesystem::file_size(dir / "a.wad"), oldSize);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"a.wad"});
}

// The run-time limit on file sizes cuts the new file short at a chosen byte:
// in the bytes before the block, in the rows, in the bytes after them.
TEST(SaveInWad, AFileCutShortPartWayLeavesTheOldFileAndNoScratchFile)
{
    TempDir dir;
    const Bytes old = wadFile(100, 768 * 600, 768 * 600, 300 * 1024);  // block at 812, tail to ~768 KiB
    const Picture picture = pictureOf(600, 5);
    for (const rlim_t limit : {rlim_t{400}, rlim_t{812 + 768 * 300}, rlim_t{812 + 768 * 600 + 1000}}) {
        test::writeFile(dir / "a.wad", old);
        EXPECT_EXIT(
            {
                test::ScopedLimit cut(RLIMIT_FSIZE, limit);
                ::_exit(messageOf([&] { writePicture(FileKind::wad, dir / "a.wad", picture); }) == "File too large"
                            ? 0
                            : 1);
            },
            testing::ExitedWithCode(0), "")
            << limit;
        EXPECT_EQ(test::readFile(dir / "a.wad"), old) << limit;
        EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"a.wad"}) << limit;
    }
}

// A block may claim up to 4 GiB of rows, more than any reader opens: a
// picture of that size is refused as every other writer refuses it.
TEST(SaveInWad, ABlockLargerThanAnyReaderOpensIsNotWritten)
{
    TempDir dir;
    constexpr std::uint32_t kRows = 1'400'000;  // 1.07 GB of rows
    test::writeFile(dir / "big.wad", wadFile(0, 768 * kRows, 0, 0));
    std::filesystem::resize_file(dir / "big.wad", 12 + std::uint64_t{768} * kRows);  // sparse
    EXPECT_EQ(messageOf([&] { createWadWriter(dir / "big.wad", 256, static_cast<int>(kRows)); }),
              "The picture is too large for a WAD file: at most 1 GiB of pixels");
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"big.wad"});
}

TEST(SaveInWad, RefusalsTouchNothing)
{
    TempDir dir;
    const Bytes old = wadFile(2, 768 * 3, 768 * 3, 10);
    test::writeFile(dir / "a.wad", old);
    struct stat before {};
    ASSERT_EQ(::stat((dir / "a.wad").c_str(), &before), 0);
    EXPECT_EQ(messageOf([&] { createWadWriter(dir / "a.wad", 256, 4); }),
              "The picture is 256 x 4 pixels, but the WAD file's block holds 256 x 3");
    EXPECT_EQ(messageOf([&] { createWadWriter(dir / "a.wad", 0, 0); }),
              "The picture is 0 x 0 pixels, but the WAD file's block holds 256 x 3");
    struct stat after {};
    ASSERT_EQ(::stat((dir / "a.wad").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(test::readFile(dir / "a.wad"), old);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"a.wad"});
}

TEST(SaveInWad, WritesThroughALinkAndKeepsThePermissions)
{
    TempDir dir;
    const Bytes old = wadFile(1, 768 * 2, 768 * 2, 4);
    test::writeFile(dir / "real.wad", old);
    std::filesystem::permissions(dir / "real.wad", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write |
                                                       std::filesystem::perms::group_read);
    std::filesystem::create_symlink("real.wad", dir / "link.wad");
    const Picture picture = pictureOf(2, 9);
    writePicture(FileKind::wad, dir / "link.wad", picture);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.wad"));
    EXPECT_EQ(test::readFile(dir / "real.wad"), writtenInPlace(old, 20, picture));
    EXPECT_EQ(std::filesystem::status(dir / "real.wad").permissions(), std::filesystem::perms::owner_read |
                                                                           std::filesystem::perms::owner_write |
                                                                           std::filesystem::perms::group_read);
}

// A scratch folder in memory where there is one: the kill test writes a
// 48 MiB file many times over.
class FastScratch {
public:
    FastScratch()
    {
        std::string pattern = std::filesystem::is_directory("/dev/shm")
                                  ? std::string("/dev/shm/strview-wad-XXXXXX")
                                  : (std::filesystem::temp_directory_path() / "strview-wad-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
    }
    ~FastScratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A child process saves a 256 x 65,536 picture into a 48 MiB WAD file and is
// killed at moments spread over the time a save takes, from before it starts
// to after it ends: each time the file is the old one or the new one, whole.
TEST(SaveInWad, AKilledSaveLeavesTheOldFileOrTheNewOne)
{
    const FastScratch dir;
    const auto path = dir.path() / "big.wad";
    const Bytes old = wadFile(4, 768 * 65536, 768 * 65536, 999);
    const Picture picture = pictureOf(65536, 1);
    const Bytes fresh = writtenInPlace(old, 44, picture);
    ASSERT_NE(old, fresh);

    const auto saveInChild = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                writePicture(FileKind::wad, path, picture);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        return pid;
    };

    // How long one save takes here, to spread the kills over it.
    test::writeFile(path, old);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(saveInChild(), &status, 0);
    const auto duration = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(readAll(path), fresh);

    constexpr int kKills = 15;
    int sawOld = 0, sawNew = 0;
    for (int k = 0; k < kKills; ++k) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(entry.path());  // a killed save's scratch file, too
        test::writeFile(path, old);
        const pid_t pid = saveInChild();
        std::this_thread::sleep_for(duration * k / (kKills - 1));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        const Bytes after = readAll(path);
        const bool isOld = after == old, isNew = after == fresh;
        EXPECT_TRUE(isOld || isNew) << "killed after " << k << "/" << kKills - 1 << " of a save";
        sawOld += isOld, sawNew += isNew;
    }
    std::printf("killed %d times: %d old files, %d new ones\n", kKills, sawOld, sawNew);
}

}  // namespace
}  // namespace strview
