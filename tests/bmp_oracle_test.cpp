// SPDX-License-Identifier: MIT
// Every picture of the BMP Suite's good set opened by our reader and by Qt's,
// an independent decoder, must give the same size and the same colours.
// (The suite's run-length files skip no pixels; for skipped pixels Qt leaves
// its memory as it was, so it can't judge those: the hand-made cases in
// bmp_file_test.cpp do.)
#include "bmp_variant_files.h"
#include "formats/bmp/bmp_file.h"
#include "formats/registry.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace strview {
namespace {

const std::filesystem::path kGood = std::filesystem::path(STRVIEW_TEST_DATA) / "bmpsuite" / "g";

struct ChannelBits {
    int red, green, blue;
};

// Qt widens the 5 and 6-bit channels of 16-bit files by shifting, so their
// brightest level reads 248 or 252 and white comes out grey; ours scales them,
// so 31 of 31 is 255 (the 15-bit form's white stays white, as the STR pictures
// need). For these files the colours are compared at the file's own
// precision, which shows that both readers take the same bits from each pixel.
const std::map<std::string, ChannelBits> kQtShifts16Bits = {
    {"rgb16.bmp", {5, 5, 5}},
    {"rgb16bfdef.bmp", {5, 5, 5}},
    {"rgb16-565.bmp", {5, 6, 5}},
    {"rgb16-565pal.bmp", {5, 6, 5}},
};

class AgreesWithQt : public testing::TestWithParam<std::string> {};

TEST_P(AgreesWithQt, SameSizeAndColours)
{
    const auto path = kGood / GetParam();
    const Picture ours = readPicture(FileKind::bmp, path).picture;
    QImage theirs(QString::fromStdString(path.string()));
    ASSERT_FALSE(theirs.isNull()) << "Qt could not read " << path;
    ASSERT_EQ(ours.width(), theirs.width());
    ASSERT_EQ(ours.height(), theirs.height());
    const auto shifts = kQtShifts16Bits.find(GetParam());
    const ChannelBits bits = shifts == kQtShifts16Bits.end() ? ChannelBits{8, 8, 8} : shifts->second;
    const auto top = [](int value, int keep) { return static_cast<std::uint8_t>((value >> (8 - keep)) << (8 - keep)); };
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const Bgr c = ours.pixel(x, y);
            const QRgb q = theirs.pixel(x, y);
            const Bgr mine{top(c.b, bits.blue), top(c.g, bits.green), top(c.r, bits.red)};
            const Bgr qts{top(qBlue(q), bits.blue), top(qGreen(q), bits.green), top(qRed(q), bits.red)};
            if (mine != qts && ++differing <= 5)
                ADD_FAILURE() << "at " << x << "," << y << " ours " << int(c.r) << "," << int(c.g) << "," << int(c.b)
                              << " Qt's " << qRed(q) << "," << qGreen(q) << "," << qBlue(q);
        }
    EXPECT_EQ(differing, 0);
}

std::vector<std::string> goodFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kGood))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, AgreesWithQt, testing::ValuesIn(goodFiles()),
                         [](const testing::TestParamInfo<std::string>& file) {
                             std::string name = file.param.substr(0, file.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The less common variants, where Qt reads them too: the same colours. The
// ones Qt does not read are only checked against the colours put in them
// (bmp_variants_test.cpp); the names of those Qt reads are printed. (Qt 6.4
// reads the colour tables longer than needed, not the 2-bit ones, the OS/2
// 2.x ones or a PNG inside.)
TEST(BmpVariants, AgreeWithQtWhereQtReadsThem)
{
    int readByQt = 0;
    for (const test::BmpVariant& v : test::bmpVariants()) {
        SCOPED_TRACE(v.name);
        const QImage theirs = QImage::fromData(
            QByteArray(reinterpret_cast<const char*>(v.file.data()), static_cast<qsizetype>(v.file.size())), "BMP");
        // Qt scales a bit-field channel by 256 / (its largest value + 1),
        // which is 0 for channels of more than 8 bits: it reads them black.
        if (theirs.isNull() || v.name.find("10-bit") != std::string::npos)
            continue;
        ++readByQt;
        std::printf("Qt reads: %s\n", v.name.c_str());
        const Picture ours = readPicture(FileKind::bmp, std::make_unique<MemorySource>(v.file)).picture;
        ASSERT_EQ(ours.width(), theirs.width());
        ASSERT_EQ(ours.height(), theirs.height());
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const Bgr c = ours.pixel(x, y);
                const QRgb q = theirs.pixel(x, y);
                EXPECT_EQ((Bgr{static_cast<std::uint8_t>(qBlue(q)), static_cast<std::uint8_t>(qGreen(q)),
                               static_cast<std::uint8_t>(qRed(q))}),
                          c)
                    << "at " << x << "," << y;
            }
    }
    EXPECT_GT(readByQt, 0);
}

}  // namespace
}  // namespace strview
