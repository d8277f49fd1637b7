// SPDX-License-Identifier: MIT
// Our PNG files against Qt's image I/O, an independent PNG library: Qt reads
// every file we write with our pixels, and files Qt writes in its many
// forms (alpha, 16-bit channels, grey, palettes) read as the converter read
// them through Qt before: Qt's picture turned to 24 bits, alpha dropped.
#include "formats/png/png_file.h"
#include "formats/transfer.h"

#include "core/draw.h"
#include "test_support.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace strview {
namespace {

using test::drawOnto;

QString qtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Compares our picture with Qt's, reporting the first few pixels that differ.
void expectSameColours(const Picture& ours, const QImage& theirs)
{
    ASSERT_FALSE(theirs.isNull());
    ASSERT_EQ(ours.width(), theirs.width());
    ASSERT_EQ(ours.height(), theirs.height());
    const QImage bgr = theirs.convertToFormat(QImage::Format_BGR888);
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const Bgr c = ours.pixel(x, y);
            const std::uint8_t* q = bgr.constScanLine(y) + 3 * x;
            if ((c.b != q[0] || c.g != q[1] || c.r != q[2]) && ++differing <= 5)
                ADD_FAILURE() << "at " << x << "," << y << " ours " << int(c.r) << "," << int(c.g) << "," << int(c.b)
                              << " Qt's " << int(q[2]) << "," << int(q[1]) << "," << int(q[0]);
        }
}

TEST(PngOracle, QtReadsOurFilesWithOurPixels)
{
    test::TempDir dir;
    const Picture pictures[] = {
        // Every 15-bit colour.
        test::make15(640, 52, [](int x, int y) { return static_cast<std::uint16_t>((y * 640 + x) % 32768); }),
        // An odd width and rows enough for several bands, of noise.
        test::make15(
            37, 1500,
            [](int x, int y) { return static_cast<std::uint16_t>((x * 7919u + y * 104729u) * 2654435761u >> 17); }),
    };
    for (const Picture& picture : pictures) {
        writeWholePicture(picture, *createPngWriter(dir / "ours.png", picture.width(), picture.height()));
        Picture expected = Picture::blank(PixelForm::bgr24(), picture.width(), picture.height());
        drawOnto(expected, picture);
        expectSameColours(expected, QImage(qtPath(dir / "ours.png")));
    }
}

// Blocks compressed on several threads, rows of zeros among them: Qt reads
// the one stream they make.
TEST(PngOracle, QtReadsFilesCompressedOnSeveralThreads)
{
    test::TempDir dir;
    const Picture picture = test::make15(640, 3000, [](int x, int y) {
        const bool zero = y < 700 || (y >= 1500 && y < 2200);
        return zero ? std::uint16_t{0} : static_cast<std::uint16_t>((x * 7919u + y * 104729u) * 2654435761u >> 17);
    });
    writeWholePicture(picture, *createPngWriter(dir / "ours.png", picture.width(), picture.height(), 2));
    Picture expected = Picture::blank(PixelForm::bgr24(), picture.width(), picture.height());
    drawOnto(expected, picture);
    expectSameColours(expected, QImage(qtPath(dir / "ours.png")));
}

// A picture of Qt's form whose pixels take many values in every channel.
QImage qtPicture(QImage::Format format, int width, int height)
{
    QImage image(width, height, format);
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        const int colours = format == QImage::Format_Mono ? 2 : 256;
        QList<QRgb> table;
        for (int i = 0; i < colours; ++i)
            table.append(qRgba(i * 37 % 256, 255 - i, i * 101 % 256, i * 53 % 256));
        image.setColorTable(table);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, static_cast<uint>((x * 13 + y * 7) % colours));
        return image;
    }
    // Every 16-bit value in each channel over the first 65536 pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<quint16>(y * width + x);
            image.setPixelColor(x, y,
                                QColor::fromRgba64(i, static_cast<quint16>(i * 40503u), static_cast<quint16>(~i),
                                                   static_cast<quint16>(i * 7u)));
        }
    return image;
}

TEST(PngOracle, QtsFilesReadAsQtReadsThem)
{
    const struct {
        const char* what;
        QImage::Format format;
    } cases[] = {
        {"RGB", QImage::Format_RGB32},
        {"RGBA, alpha dropped", QImage::Format_ARGB32},
        {"RGB, 16 bits, rounded to 8", QImage::Format_RGBX64},
        {"RGBA, 16 bits", QImage::Format_RGBA64},
        {"grey", QImage::Format_Grayscale8},
        {"grey, 16 bits", QImage::Format_Grayscale16},
        {"palette with transparency", QImage::Format_Indexed8},
        {"two colours", QImage::Format_Mono},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "qt.png";
        ASSERT_TRUE(qtPicture(c.format, 256, 257).save(qtPath(path), "png"));
        expectSameColours(readWholePicture(*openPngReader(path)), QImage(qtPath(path)));
    }
}

}  // namespace
}  // namespace strview
