// SPDX-License-Identifier: MIT
// The Qt image plug-in as Gwenview or Dolphin meet it: run with
// QT_PLUGIN_PATH at the built plug-in, QImageReader opens our files by name
// (the extension picks the plug-in) and from memory, and refuses hostile
// ones. Built for Qt 5 and for Qt 6.

#include "viewer_cases.h"

#include <QBuffer>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QIODevice>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <sys/stat.h>
#include <cstring>

namespace strview::test {
namespace {

// The ASSERT macros leave only this function when they fail, so the caller's loop still goes on to
// its next file. The size is checked first, so that pixel() is never asked for a place outside the
// image.
void expectSamePixels(const QImage& image, const Picture& expected, const std::string& name)
{
    ASSERT_FALSE(image.isNull()) << name;
    ASSERT_EQ(image.width(), expected.width()) << name;
    ASSERT_EQ(image.height(), expected.height()) << name;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Bgr lists blue first, so the channels go in that order; the alpha in a QRgb isn't
            // compared.
            const Bgr got{static_cast<std::uint8_t>(qBlue(p)), static_cast<std::uint8_t>(qGreen(p)),
                          static_cast<std::uint8_t>(qRed(p))};
            ASSERT_EQ(got, expected.pixel(x, y)) << name << " pixel " << x << ", " << y;
        }
}

TEST(QtImagePlugin, ReadsFilesByNameAndFromMemoryPixelForPixel)
{
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("str"));
    EXPECT_TRUE(QImageReader::supportedMimeTypes().contains("application/x-tomb-raider-wad"));
    ScratchFolder folder;
    for (const ViewerCase& c : viewerCases()) {
        const auto path = folder.write(c);
        const Picture expected = readPicture(kindOfCase(path), path).picture;

        QImageReader reader(QString::fromStdString(path.string()));
        // The size is asked for before read(), while the reader still stands at the start of the
        // file.
        EXPECT_EQ(reader.size(), QSize(expected.width(), expected.height())) << c.name;
        expectSamePixels(reader.read(), expected, c.name + " by name");

        // QBuffer keeps a pointer to this array and doesn't copy it, so the array is declared
        // first and outlives the buffer.
        QByteArray bytes(reinterpret_cast<const char*>(c.bytes.data()), static_cast<int>(c.bytes.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // A buffer has no file name to go by, so the format is given as a hint.
        QImageReader fromMemory(&buffer, kindOfCase(path) == FileKind::str ? "str" : "wad");
        expectSamePixels(fromMemory.read(), expected, c.name + " from memory");
    }
}

// A device that can't seek, as a socket or a process is, handing out its
// bytes at most `piece` at a time: `head`, then `zeros` zero bytes, then
// `tail`.
class Trickle final : public QIODevice {
public:
    Trickle(fixture::Bytes head, qint64 piece, qint64 zeros = 0, fixture::Bytes tail = {})
        : head_(std::move(head)),
          tail_(std::move(tail)),
          zeros_(zeros),
          piece_(piece)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return size() - at_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        struct Part {
            const std::uint8_t* bytes;  // none: zeros
            qint64 first, length;
        };
        const auto headBytes = static_cast<qint64>(head_.size());
        const Part parts[] = {{head_.data(), 0, headBytes},
                              {nullptr, headBytes, zeros_},
                              {tail_.data(), headBytes + zeros_, static_cast<qint64>(tail_.size())}};
        const qint64 n = std::min({most, piece_, size() - at_});
        qint64 done = 0;
        for (const Part& part : parts) {
            const qint64 from = at_ - part.first, take = std::min(n - done, part.length - from);
            if (from < 0 || take <= 0)
                continue;
            if (part.bytes)
                std::memcpy(data + done, part.bytes + from, static_cast<std::size_t>(take));
            else
                std::memset(data + done, 0, static_cast<std::size_t>(take));
            done += take;
            at_ += take;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size() const { return static_cast<qint64>(head_.size() + tail_.size()) + zeros_; }
    fixture::Bytes head_, tail_;
    qint64 zeros_;
    qint64 piece_;
    qint64 at_ = 0;
};

// Read from a device that can't seek, in pieces of any size, the pictures
// are the files' own; what a file would be refused for, the stream is too.
TEST(QtImagePlugin, ReadsStreamsAsTheirBytesCome)
{
    ScratchFolder folder;
    for (const ViewerCase& c : viewerCases()) {
        const auto path = folder.write(c);
        const FileKind kind = kindOfCase(path);
        const Picture expected = readPicture(kind, path).picture;
        for (const qint64 piece : {1, 767, 769, 65536}) {
            Trickle stream(c.bytes, piece);
            QImageReader reader(&stream, kind == FileKind::str ? "str" : "wad");
            expectSamePixels(reader.read(), expected, c.name + " in pieces of " + std::to_string(piece));
        }
    }
    for (const ViewerCase& c : hostileCases()) {
        const auto path = folder.write(c);
        Trickle stream(c.bytes, 4096);
        QImageReader reader(&stream, kindOfCase(path) == FileKind::str ? "str" : "wad");
        EXPECT_TRUE(reader.read().isNull()) << c.name;
    }
    // A WAD stream whose block ends early is refused as its file is.
    Trickle cut(fixture::Wad{.blockSize = 768 * 5, .block = fixture::Bytes(768 * 4)}.build(), 4096);
    QImageReader cutReader(&cut, "wad");
    EXPECT_TRUE(cutReader.read().isNull());
}

// A WAD stream's table and what follows its block pass without being held:
// more of either than any stream could be if it were held whole.
TEST(QtImagePlugin, AWadStreamHoldsNeitherItsTableNorWhatFollowsItsBlock)
{
    const fixture::Bytes block = fixture::patternBytes(768 * 3);
    const Picture expected =
        readPicture(FileKind::wad, std::make_unique<MemorySource>(fixture::Wad{.block = block}.build())).picture;
    constexpr std::uint32_t kEntries = 40'000'000;  // 320 MB of table
    fixture::Bytes start, sizeAndBlock;
    fixture::put32(start, 0x12345678);
    fixture::put32(start, kEntries);
    fixture::put32(sizeAndBlock, static_cast<std::uint32_t>(block.size()));
    Trickle table(start, 1 << 16, qint64{8} * kEntries, fixture::operator+(sizeAndBlock, block));
    QImageReader afterTable(&table, "wad");
    expectSamePixels(afterTable.read(), expected, "after a table of 40,000,000 entries");

    Trickle tail(fixture::Wad{.block = block}.build(), 1 << 16, qint64{300} << 20);
    QImageReader beforeTail(&tail, "wad");
    expectSamePixels(beforeTail.read(), expected, "before 300 MiB more");
}

// A device that can't seek and pauses: its head, then nothing for as long
// as it is waited on, as a socket whose writer went quiet.
class Pausing final : public QIODevice {
public:
    explicit Pausing(fixture::Bytes head)
        : head_(std::move(head))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return false; }
    bool waitForReadyRead(int msecs) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(msecs));
        return false;
    }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        const qint64 n = std::min(most, static_cast<qint64>(head_.size()) - at_);
        std::memcpy(data, head_.data() + at_, static_cast<std::size_t>(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    fixture::Bytes head_;
    qint64 at_ = 0;
};

// A stream that pauses is not waited on past the read's whole time (here
// shortened to a second): the read fails, and says so in Qt's log. A pipe
// opened by name is read as its bytes come.
TEST(QtImagePlugin, AStreamThatPausesIsRefusedWithinItsBound)
{
    ::setenv("STRVIEW_STREAM_MS", "1000", 1);
    for (const auto& [format, head] :
         {std::pair{"wad", fixture::wadFile(0, 1)}, std::pair{"str", fixture::strFile(1)}}) {
        Pausing stream(head);
        QImageReader reader(&stream, format);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(reader.read().isNull()) << format;
        // Generous: the bound is a second; without one it is never.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << format;
    }
    {
        // A pipe opened by name whose writer stays and says nothing more: a
        // QFile would block in its read for ever.
        ScratchFolder quiet;
        const auto pipe = quiet.path() / "quiet.wad";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const fixture::Bytes wad = fixture::wadFile(0, 1);
        std::promise<void> done;
        std::thread writer([&, finished = done.get_future()]() mutable {
            std::FILE* out = std::fopen(pipe.c_str(), "wb");
            if (!out)
                return;
            std::fwrite(wad.data(), 1, wad.size(), out);
            std::fflush(out);
            finished.wait();  // open, and silent
            std::fclose(out);
        });
        QFile file(QString::fromStdString(pipe.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QImageReader reader(&file, "wad");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(reader.read().isNull());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        done.set_value();
        writer.join();
    }
    ::unsetenv("STRVIEW_STREAM_MS");

    ScratchFolder folder;
    const auto pipe = folder.path() / "title.str";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fixture::Bytes str = fixture::strFile(3, 0, fixture::filled(0x12));
    std::thread writer([&] {
        std::FILE* out = std::fopen(pipe.c_str(), "wb");
        if (!out)
            return;
        std::fwrite(str.data(), 1, str.size(), out);
        std::fclose(out);
    });
    QFile file(QString::fromStdString(pipe.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QImageReader reader(&file, "str");
    const Picture expected = readPicture(FileKind::str, std::make_unique<MemorySource>(str)).picture;
    expectSamePixels(reader.read(), expected, "a pipe opened by name");
    writer.join();
}

TEST(QtImagePlugin, RefusesHostileFiles)
{
    ScratchFolder folder;
    std::vector<ViewerCase> cases = hostileCases();
    for (ViewerCase& c : budgetShapes())
        cases.push_back(std::move(c));
    for (const ViewerCase& c : cases) {
        const auto path = folder.write(c);
        QImageReader reader(QString::fromStdString(path.string()));
        EXPECT_TRUE(reader.read().isNull()) << c.name;
    }
    for (const auto& path : hostileNames(folder)) {
        QImageReader reader(QString::fromStdString(path.string()));
        EXPECT_FALSE(reader.canRead()) << path;
        EXPECT_TRUE(reader.read().isNull()) << path;
    }
}

// canRead() looks at the bytes: an STR file holds a whole row, a WAD file's
// table walks to a block inside it.
TEST(QtImagePlugin, CanReadOnlyWhatHoldsAPicture)
{
    ScratchFolder folder;
    const struct {
        ViewerCase file;
        bool readable;
    } cases[] = {
        {{"empty.str", {}}, false},
        {{"short.str", fixture::Bytes(1279)}, false},
        {{"row.str", fixture::Bytes(1280)}, true},
        {{"title.str", fixture::strFile(3, 5)}, true},
        {{"random.wad", fixture::Bytes(4096, 0xA7)}, false},
        {{"cut-header.wad", fixture::Bytes{1, 2, 3, 4, 5}}, false},
        {{"level.wad", fixture::wadFile(5, 3)}, true},
    };
    for (const auto& c : cases) {
        const auto path = folder.write(c.file);
        QImageReader reader(QString::fromStdString(path.string()));
        EXPECT_EQ(reader.canRead(), c.readable) << c.file.name;
        // Asking leaves the reader where it was: the picture still reads.
        EXPECT_EQ(!reader.read().isNull(), c.readable) << c.file.name;
    }
}

}  // namespace
}  // namespace strview::test

int main(int argc, char** argv)
{
    // Qt looks up its plug-in folders through the application object, which therefore exists
    // before the first test and until the last has run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
