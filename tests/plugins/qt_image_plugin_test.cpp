// The Qt image plug-in as Gwenview or Dolphin meet it: run with
// QT_PLUGIN_PATH at the built plug-in, QImageReader opens our files by name
// (the extension picks the plug-in) and from memory, and refuses hostile
// ones. Built for Qt 5 and for Qt 6.

#include "viewer_cases.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

namespace strview::test {
namespace {

void expectSamePixels(const QImage& image, const Picture& expected, const std::string& name)
{
    ASSERT_FALSE(image.isNull()) << name;
    ASSERT_EQ(image.width(), expected.width()) << name;
    ASSERT_EQ(image.height(), expected.height()) << name;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb p = image.pixel(x, y);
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
        EXPECT_EQ(reader.size(), QSize(expected.width(), expected.height())) << c.name;
        expectSamePixels(reader.read(), expected, c.name + " by name");

        QByteArray bytes(reinterpret_cast<const char*>(c.bytes.data()), static_cast<int>(c.bytes.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader fromMemory(&buffer, kindOfCase(path) == FileKind::str ? "str" : "wad");
        expectSamePixels(fromMemory.read(), expected, c.name + " from memory");
    }
}

TEST(QtImagePlugin, RefusesHostileFiles)
{
    ScratchFolder folder;
    for (const ViewerCase& c : hostileCases()) {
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
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
