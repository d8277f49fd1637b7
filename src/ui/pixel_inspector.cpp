/*
 * Builds the status bar's texts from a picture and its origin. describePicture and describePixel
 * depend only on their arguments; PixelInspector keeps the picture and origin given to
 * showPicture, and each pointAt reads them again. A new picture must therefore go through
 * showPicture before the mouse is followed over it.
 */
#include "ui/pixel_inspector.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

namespace strview {

namespace {

// The width is a minimum: short values get leading zeros, longer ones keep all their digits, so
// hex(43544, 1) gives 0xAA18.
QString hex(std::uint64_t value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// How the stored value reads: a palette index, or the pixel word in hex.
QString storedValueText(const PixelForm& form, std::uint32_t value)
{
    if (form.isIndexed())
        return QStringLiteral("index %1").arg(value);
    if (form.bitsPerPixel == 16)
        return QStringLiteral("word ") + hex(value, 4);
    return QStringLiteral("value ") + hex(value, form.bitsPerPixel / 4);
}

}  // namespace

// Outside the picture the result is 0, which is also a valid stored value, so a caller that must
// tell them apart checks the bounds first, as describePixel does.
std::uint32_t storedPixelValue(const Picture& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return 0;
    const std::uint8_t* row = picture.row(y);
    const auto px = static_cast<unsigned>(x);
    const int bits = picture.form().bitsPerPixel;
    // Pixels under 8 bits share a byte, and the byte count below would come out as 0 for them.
    if (bits < 8)
        return paletteIndexAt(row, bits, x);
    const unsigned bytes = static_cast<unsigned>(bits) / 8;
    const std::uint8_t* at = row + px * bytes;
    std::uint32_t value = 0;
    // Lowest byte first on any host: bytes 00 7C give 0x7C00.
    for (unsigned i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

QString describePicture(const Picture& picture, const PictureOrigin& origin)
{
    if (origin.fileName.isEmpty())
        return QString();
    return QStringLiteral("%1 x %2 pixels, %3, %4")
        .arg(picture.width())
        .arg(picture.height())
        .arg(QString::fromStdString(pixelFormName(picture.form())), QFileInfo(origin.fileName).fileName());
}

QString describePixel(const Picture& picture, const PictureOrigin& origin, int x, int y, bool withPage)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return QString();
    const Bgr colour = picture.pixel(x, y);
    QString text = QStringLiteral("x %1, y %2 | R %3, G %4, B %5 | %6")
                       .arg(x)
                       .arg(y)
                       .arg(int{colour.r})
                       .arg(int{colour.g})
                       .arg(int{colour.b})
                       .arg(storedValueText(picture.form(), storedPixelValue(picture, x, y)));
    // Calling an empty std::function throws, so it is tested first.
    if (origin.byteOffset) {
        const std::uint64_t offset = origin.byteOffset(x, y);
        text += QStringLiteral(" | file offset %1 (%2)").arg(offset).arg(hex(offset, 1));
    }
    // Rows 0 to 255 are page 0, row 256 starts page 1.
    if (withPage && origin.stackedPages)
        text += QStringLiteral(" | page %1").arg(y / 256);
    return text;
}

PixelInspector::PixelInspector(QStatusBar* bar)
    : QObject(bar), pictureText_(new QLabel(bar)), pixelText_(new QLabel(bar))
{
    pictureText_->setObjectName(QStringLiteral("pictureText"));
    pixelText_->setObjectName(QStringLiteral("pixelText"));
    // Set apart from the picture's text, which ends in a file name.
    pixelText_->setContentsMargins(16, 0, 0, 0);
    // Long texts are cut at the window's edge rather than widen the window.
    for (QLabel* text : {pictureText_, pixelText_})
        text->setMinimumWidth(1);
    bar->addWidget(pictureText_);
    bar->addWidget(pixelText_, 1);
}

void PixelInspector::showPicture(const Picture& picture, PictureOrigin origin)
{
    picture_ = picture;
    origin_ = std::move(origin);
    // Reads the member, since the parameter has been moved from.
    pictureText_->setText(describePicture(picture_, origin_));
    pictureText_->setToolTip(origin_.fileName);
    // The old text described a pixel of the previous picture.
    pixelText_->clear();
}

void PixelInspector::pointAt(int x, int y)
{
    pixelText_->setText(describePixel(picture_, origin_, x, y, pagesTold_));
}

void PixelInspector::pointAway()
{
    pixelText_->clear();
}

}  // namespace strview
