// SPDX-License-Identifier: MIT
#pragma once
// The picture view: paints the shown picture from its top-left corner, 1:1 or
// at a zoom, each pixel a sharp square, and over it, if asked, the lines
// between texture pages. Only the exposed part is converted for the screen,
// and no scaled copy of the picture is ever made, so a picture of
// 640 x 100,000 scrolls as smoothly as a small one at any zoom.

#include "core/picture.h"
#include "viewer/page_grid.h"
#include "viewer/zoom.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

namespace strview {

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // The shown picture. Before anything is shown it is the empty picture.
    const Picture& picture() const noexcept { return picture_; }

    // Keeps a copy (sharing the pixels) and repaints. The view takes the
    // picture's size at the zoom, unless the picture is empty: then it keeps
    // its size.
    void show(const Picture& picture);

    // The zoom stays for the next picture shown.
    Zoom zoom() const noexcept { return zoom_; }
    void setZoom(Zoom zoom);
    // One of kZoomSteps (clamped).
    void setZoomStep(int step);

    // With the grid on, the lines between texture pages (viewer/page_grid.h)
    // are drawn on the screen only, never into the picture.
    bool pageGrid() const noexcept { return pageGrid_; }
    void setPageGrid(bool on);

    // The selected texture page, outlined on the screen only, over the
    // picture and the grid (viewer/page_selection.h); none: no outline.
    const std::optional<int>& selectedPage() const noexcept { return selectedPage_; }
    void setSelectedPage(std::optional<int> page);

    // The pointer over a picture: an open hand, as it drags (ui/drag_pan.h).
    void showHand();

    // The picture's pixel at a point of the view (it may lie outside the picture).
    QPoint pictureAt(QPoint viewPoint) const;

signals:
    // The mouse is over the picture's pixel (x, y), where the picture
    // reaches; or it has left the view.
    void pointerMoved(int x, int y);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void fitToPicture();
    // Fills the paint buffer with the view's area at a zoom other than 1:1.
    void drawScaled(const QRect& area);
    void drawPageGrid(QPainter& painter, const QRect& area) const;
    void drawPageOutline(QPainter& painter, const QRect& area) const;

    Picture picture_;
    Zoom zoom_;
    bool pageGrid_ = false;
    std::optional<int> selectedPage_;
    QImage paintBuffer_;  // reused from paint to paint
    // For the zooms: one row of the picture converted, and the picture's
    // column and row under each screen column and row painted.
    std::vector<std::uint8_t> rowBuffer_;
    std::vector<int> columns_;
    std::vector<int> rows_;
};

}  // namespace strview
