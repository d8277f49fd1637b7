// SPDX-License-Identifier: MIT
#include "ui/pixel_inspector.h"

#include "ui/command_frame.h"
#include "viewer/window_look.h"

#include <QLabel>
#include <QStatusBar>

namespace strview {

PixelInspector::PixelInspector(QStatusBar* bar)
    : QObject(bar),
      pictureText_(new QLabel(bar)),
      pixelText_(new QLabel(bar))
{
    pictureText_->setObjectName(QStringLiteral("pictureText"));
    pixelText_->setObjectName(QStringLiteral("pixelText"));
    pixelText_->setContentsMargins(kPixelTextIndent, 0, 0, 0);
    // Long texts are cut at the window's edge rather than widen the window.
    for (QLabel* text : {pictureText_, pixelText_})
        text->setMinimumWidth(1);
    bar->addWidget(pictureText_);
    bar->addWidget(pixelText_, 1);
}

void PixelInspector::showPicture(const Picture& picture, const PictureOrigin& origin)
{
    picture_ = picture;
    origin_ = origin;
    pictureText_->setText(qText(describePicture(picture_, origin_)));
    pictureText_->setToolTip(fromPath(origin_.file));
    pixelText_->clear();
}

void PixelInspector::pointAt(int x, int y)
{
    pixelText_->setText(qText(describePixel(picture_, origin_, x, y, pagesTold_)));
}

void PixelInspector::pointAway()
{
    pixelText_->clear();
}

}  // namespace strview
