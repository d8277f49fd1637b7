// SPDX-License-Identifier: MIT
#include "core/byte_source.h"
#include "core/errors.h"
#include "core/file.h"
#include "core/replacing_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;

using test::messageOf;

using test::ScopedLimit;

// Checks file access from the error table up to the safe replacing of a file. The failures are
// real ones, brought about with missing folders, device files and process limits set by
// ScopedLimit, and messageOf turns what an action throws into the text to compare. File is tested
// for its messages and 64-bit offsets, and FileSource for giving the right bytes whatever the
// order and size of the reads. ReplacingFile is written through file() and changes its target only
// at commit(); one destroyed without a commit must leave the old file and nothing else.
TEST(IoError, MessagesFollowTheCodeTable)
{
    // The last row is a code without a sentence of its own, which falls back to its number.
    const std::pair<int, const char*> table[] = {
        {2, "File not found"},          {3, "Invalid filename"},          {4, "Too many open files"},
        {5, "File access denied"},      {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"}, {131, "I/O error 131"},
    };
    for (const auto& [code, message] : table)
        EXPECT_EQ(ioError(code).what(), std::string(message));
}

TEST(File, RealFailuresGiveTheUsersMessages)
{
    TempDir dir;
    test::writeFile(dir / "four.bin", Bytes{1, 2, 3, 4});
    std::filesystem::create_directory(dir / "folder.str");

    struct Case {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    // The actions run only in the loop below and hold dir by reference, so the folder has to
    // outlive the table.
    const Case cases[] = {
        {"missing file", [&] { File::openExisting(dir / "none.str", File::Access::ReadOnly); }, "File not found"},
        {"missing folder", [&] { File::openExisting(dir / "none" / "a.str", File::Access::ReadOnly); },
         "Invalid filename"},
        {"create in a missing folder", [&] { File::create(dir / "none" / "a.str"); }, "Invalid filename"},
        {"a file used as a folder", [&] { File::openExisting(dir / "four.bin" / "a.str", File::Access::ReadOnly); },
         "Invalid filename"},
        {"folder in place of a file", [&] { File::openExisting(dir / "folder.str", File::Access::ReadWrite); },
         "File access denied"},
        {"create over a folder", [&] { File::create(dir / "folder.str"); }, "File access denied"},
        {"device in place of a file", [&] { File::openExisting("/dev/null", File::Access::ReadOnly); },
         "File access denied"},
        {"short read",
         [&] {
             File f = File::openExisting(dir / "four.bin", File::Access::ReadOnly);
             char buffer[5];
             // The file has four bytes: a read that cannot fill the whole buffer throws and does
             // not return a short count.
             f.read(buffer, 5);
         },
         "Read beyond end of file"},
        {"read after a seek past the end",
         [&] {
             File f = File::openExisting(dir / "four.bin", File::Access::ReadOnly);
             // Seeking past the end is no error in itself; the read after it is what fails.
             f.seek(100);
             char c;
             f.read(&c, 1);
         },
         "Read beyond end of file"},
        {"full disk",
         [&] {
             // On Linux this device opens like a file and fails each write for lack of space.
             File f = File::create("/dev/full");
             const char data[16] = {};
             f.write(data, sizeof data);
         },
         "Disk full"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.action), c.message) << c.what;
}

TEST(File, TooManyOpenFiles)
{
    TempDir dir;
    test::writeFile(dir / "a.bin", Bytes{1});
    // Keeps the opened files alive; if each were dropped at once, its descriptor would be free
    // again and the limit never reached.
    std::vector<File> open;
    // Descriptors the process already has count as well, so the refusal comes well before the 100
    // opens tried.
    ScopedLimit limit(RLIMIT_NOFILE, 64);
    EXPECT_EQ(messageOf([&] {
                  for (int i = 0; i < 100; ++i)
                      open.push_back(File::openExisting(dir / "a.bin", File::Access::ReadOnly));
              }),
              "Too many open files");
}

// Past the file-size limit a file is too large, not the disk full; the
// system's reason, the same words, is not said twice.
TEST(File, AWritePastTheFileSizeLimitIsFileTooLarge)
{
    TempDir dir;
    ScopedLimit limit(RLIMIT_FSIZE, 1000);
    File f = File::create(dir / "big.bin");
    const std::vector<char> data(4000);
    try {
        // The kernel takes the first 1000 bytes and reports a short write; the error comes only
        // when the rest is tried, so write() must go on after a partial result.
        f.write(data.data(), data.size());
        ADD_FAILURE() << "written past the limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "File too large");
        // message() is the bare reason, and describe() puts the path in front of it.
        EXPECT_EQ(e.describe(), (dir / "big.bin").string() + ": File too large");
    }
}

// A file source serves small reads from a window that grows with each fill
// and large ones straight into place: whatever the reads, their bytes are
// the file's, and none goes past its end.
TEST(FileSource, EveryReadGivesTheFilesBytes)
{
    test::TempDir dir;
    const Bytes bytes = fixture::patternBytes(700001);
    test::writeFile(dir / "f", bytes);
    FileSource source(File::openExisting(dir / "f", File::Access::ReadOnly));
    ASSERT_EQ(source.size(), bytes.size());
    struct Read {
        std::uint64_t offset;
        std::size_t n;
    };
    const Read reads[] = {
        {0, 18},                                                          // a kind told by the first bytes
        {18, 4000},                                                       // to the first fill's edge and past it
        {4090, 20},       {4110, 9000}, {13110, 30000},  {43110, 31000},  // fills doubling
        {100, 5},                                                         // back into bytes read long ago
        {74110, 32768},                                                   // large enough to go straight into place
        {106878, 262144}, {369022, 3},  {369025, 70000}, {699990, 100},   // past the end: only what is there
        {700001, 10},     {900000, 1},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(std::to_string(r.offset) + " + " + std::to_string(r.n));
        // Filled with a known byte, so that bytes reported as read but never stored would show up.
        Bytes got(r.n, 0xEE);
        // Unlike File::read, copy() returns how much there was and does not throw at the end of
        // the file.
        const std::size_t n = source.copy(r.offset, got.data(), r.n);
        // At 699990 only 11 of the 100 bytes asked for exist; from 700001 on there are none.
        const std::size_t expected =
            r.offset >= bytes.size() ? 0
                                     : std::min<std::size_t>(r.n, bytes.size() - static_cast<std::size_t>(r.offset));
        ASSERT_EQ(n, expected);
        // The offset is capped at the size because an iterator for 900000 would lie beyond the end
        // of the vector, which is undefined even when no byte is compared.
        EXPECT_TRUE(
            std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(n),
                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(r.offset, bytes.size()))));
    }
}

TEST(File, ReadsWritesAndSeeksIn64Bits)
{
    TempDir dir;
    File f = File::create(dir / "sparse.bin");
    // An offset cut to 32 bits would come out as 10, and the size check below would fail.
    const std::uint64_t far = (std::uint64_t{1} << 32) + 10;  // past 4 GiB, stored sparse
    f.seek(far);
    f.write("xy", 2);
    EXPECT_EQ(f.size(), far + 2);
    EXPECT_EQ(f.position(), far + 2);
    f.seek(far);
    char back[2];
    f.read(back, 2);
    EXPECT_EQ(std::string(back, 2), "xy");
    f.writeAt(far, "ab", 2);
    EXPECT_EQ(f.position(), far + 2) << "a positioned write leaves the position alone";
    f.seek(far);
    f.read(back, 2);
    EXPECT_EQ(std::string(back, 2), "ab");
    f.close();
}

// Each test gets an empty folder of its own, so a listing of it shows any temporary file left
// behind.
class ReplacingFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path target = dir / "picture.str";
};

TEST_F(ReplacingFileTest, CommitReplacesTheTargetAndKeepsItsPermissions)
{
    test::writeFile(target, Bytes{9, 9, 9});
    // Not a mode that a new file would usually get, so finding it afterwards means it was carried
    // over from the old file.
    std::filesystem::permissions(target, std::filesystem::perms(0640));
    {
        ReplacingFile out(target);
        out.file().write("new", 3);
        EXPECT_EQ(test::readFile(target), (Bytes{9, 9, 9})) << "the target changes only on commit";
        // Until here the new bytes are apart from the target, so a reader sees the whole old file
        // or the whole new one.
        out.commit();
    }
    EXPECT_EQ(test::readFile(target), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"picture.str"});
}

TEST_F(ReplacingFileTest, FailureLeavesTheOldFileAndNoTemporaryFile)
{
    test::writeFile(target, Bytes{1, 2, 3});
    EXPECT_EQ(messageOf([&] {
                  ReplacingFile out(target);
                  // Set after the ReplacingFile exists, so it is the write that fails and not the
                  // creation.
                  ScopedLimit limit(RLIMIT_FSIZE, 100);
                  const std::vector<char> data(1000);
                  // Throws at the limit, so commit() is not reached, and unwinding destroys out,
                  // which has to clear its file away.
                  out.file().write(data.data(), data.size());
                  out.commit();
              }),
              "File too large");
    EXPECT_EQ(test::readFile(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"picture.str"});
}

TEST_F(ReplacingFileTest, RefusesWhatCreatingWouldRefuse)
{
    std::filesystem::create_directory(dir / "folder.str");
    // The constructor itself refuses, before the caller has spent any work on writing.
    EXPECT_EQ(messageOf([&] { ReplacingFile out(dir / "missing" / "a.str"); }), "Invalid filename");
    EXPECT_EQ(messageOf([&] { ReplacingFile out(dir / "folder.str"); }), "File access denied");
    // Neither refusal made the missing folder or left a temporary file.
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"folder.str"});
}

TEST_F(ReplacingFileTest, WritingThroughALinkReplacesTheLinkedFile)
{
    test::writeFile(dir / "real.str", Bytes{1});
    std::filesystem::create_symlink(dir / "real.str", target);
    ReplacingFile out(target);
    out.file().write("z", 1);
    out.commit();
    // Replacing the path as given would have put a plain file where the link was and left real.str
    // with its old byte.
    EXPECT_TRUE(std::filesystem::is_symlink(target));
    EXPECT_EQ(test::readFile(dir / "real.str"), (Bytes{'z'}));
}

}  // namespace
}  // namespace strview
