#pragma once
// The picture view: paints the shown picture 1:1 from its top-left corner.
// Only the exposed part is converted for the screen, so a picture of
// 640 x 100,000 scrolls as smoothly as a small one.

#include "core/bitmap.h"

#include <QImage>
#include <QWidget>

namespace strview {

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // The shown picture. Before anything is shown it is the empty picture.
    const TBitmap& picture() const noexcept { return picture_; }

    // Keeps a copy (sharing the pixels) and repaints. The view takes the
    // picture's size, unless the picture is empty: then it keeps its size.
    void show(const TBitmap& picture);

signals:
    // The mouse is over the view's point (x, y), which is the picture's pixel
    // (x, y) where the picture reaches; or it has left the view.
    void pointerMoved(int x, int y);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TBitmap picture_;
    QImage paintBuffer_;  // reused from paint to paint
};

}  // namespace strview
