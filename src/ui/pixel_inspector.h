// SPDX-License-Identifier: MIT
#pragma once
// The status bar's two texts: the shown picture's account and the pixel's
// under the mouse (their wording: viewer/inspector_text.h).

#include "core/picture.h"
#include "viewer/inspector_text.h"

#include <QObject>

class QLabel;
class QStatusBar;

namespace strview {

// Keeps the two texts of the status bar up to date.
class PixelInspector : public QObject {
    Q_OBJECT
public:
    explicit PixelInspector(QStatusBar* bar);

    // A newly shown picture (shares its pixels; costs nothing).
    void showPicture(const Picture& picture, const PictureOrigin& origin);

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
