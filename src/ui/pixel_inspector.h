#pragma once
// The status bar's account of the shown picture (its size, pixel form and
// file) and of the pixel under the mouse (place, colour, stored value and,
// for the raw formats, where it lies in the file). Only the one pixel is
// looked at per mouse move, so it keeps up on the tallest picture.

#include "core/picture.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QStatusBar;

namespace strview {

// Where the shown picture came from.
struct PictureOrigin {
    QString fileName;  // as chosen or dropped; empty before anything is opened
    // Where pixel (x, y) lies in that file; empty for files whose pixels have
    // no fixed place of their own (a BMP file may be compressed or bottom-up).
    std::function<std::uint64_t(int x, int y)> byteOffset;
    // A WAD block: texture pages of 256 x 256 stacked one under the other,
    // so that page N holds rows 256 N to 256 N + 255.
    bool stackedPages = false;
};

// The pixel as the picture stores it: the palette index of the forms with a
// colour table, otherwise the 16, 24 or 32-bit little-endian value.
std::uint32_t storedPixelValue(const Picture& picture, int x, int y);

// "640 x 480 pixels, 15-bit, big.str"
QString describePicture(const Picture& picture, const PictureOrigin& origin);

// "x 12, y 34 | R 255, G 0, B 0 | word 0x7C00 | file offset 43544 (0xAA18)",
// and "| page 3" with `withPage` for stacked pages; empty when (x, y) lies
// outside the picture.
QString describePixel(const Picture& picture, const PictureOrigin& origin, int x, int y, bool withPage = false);

// Keeps the two texts of the status bar up to date.
class PixelInspector : public QObject {
    Q_OBJECT
public:
    explicit PixelInspector(QStatusBar* bar);

    // A newly shown picture (shares its pixels; costs nothing).
    void showPicture(const Picture& picture, PictureOrigin origin);

    // The mouse is over pixel (x, y) of the view, or has left it.
    void pointAt(int x, int y);
    void pointAway();

    // Whether the pixel's texture page is told, for pictures of stacked pages.
    void setPagesTold(bool told) { pagesTold_ = told; }

    QLabel* pictureText() const noexcept { return pictureText_; }
    QLabel* pixelText() const noexcept { return pixelText_; }

private:
    Picture picture_;
    PictureOrigin origin_;
    bool pagesTold_ = false;
    QLabel* pictureText_;
    QLabel* pixelText_;
};

}  // namespace strview
