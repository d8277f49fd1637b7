// SPDX-License-Identifier: MIT
#pragma once
// The zoom controls of a scrolling picture view: Ctrl + mouse wheel over the
// view keeps the point under the mouse where it is; zooming in, out and back
// to 1:1 from the window's keys keeps the centre of what is visible centred;
// fitting to the view shows the whole picture.

#include "viewer/zoom.h"

#include <QObject>
#include <QPoint>

class QScrollArea;
class QWidget;

namespace strview {

class PictureView;

class ViewZoom : public QObject {
    Q_OBJECT
public:
    // The wheel works over the area's viewport.
    ViewZoom(QObject* parent, QScrollArea* area, PictureView* view);

    // Goes to a zoom, keeping the picture's point at `anchor` (a point of the
    // viewport) in place.
    void zoomTo(Zoom zoom, QPoint anchor);

    // The next step up or down, or 1:1, around the centre of what is visible.
    void zoomIn();
    void zoomOut();
    void actualSize();
    // The largest zoom at which the whole picture is in the viewport.
    void fitToView();

signals:
    void zoomed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The centre of the part of the viewport the view covers.
    QPoint visibleCentre() const;

    QScrollArea* area_;
    PictureView* view_;
    WheelNotches wheel_;
    ZoomAnchor anchor_;
};

}  // namespace strview
