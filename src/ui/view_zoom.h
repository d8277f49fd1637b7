#pragma once
// The zoom controls of a scrolling picture view: Ctrl + mouse wheel over the
// view keeps the point under the mouse where it is; Ctrl+Plus (or Ctrl+=),
// Ctrl+Minus and Ctrl+0 (back to 1:1), whenever the window is active, keep
// the centre of what is visible centred.

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <optional>

class QScrollArea;
class QWidget;

namespace strview {

class PictureView;

class ViewZoom : public QObject {
    Q_OBJECT
public:
    // The keys work in `window`; the wheel over the area's viewport.
    ViewZoom(QWidget* window, QScrollArea* area, PictureView* view);

    // Goes to a step of kZoomSteps (clamped), keeping the picture's point at
    // `anchor` (a point of the viewport) in place.
    void zoomTo(int step, QPoint anchor);

signals:
    void zoomed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The centre of the part of the viewport the view covers.
    QPoint visibleCentre() const;

    QScrollArea* area_;
    PictureView* view_;
    int wheelTurned_ = 0;  // eighths of a degree not yet turned into a step

    // The last zoom's anchor, the picture's point meant to be there and where
    // the view was left. While a picture smaller than the viewport can't
    // move, the point is not under the anchor; the next zoom at the same
    // anchor, with the view not moved since, aims for that point again.
    struct Aim {
        QPoint anchor;
        QPointF picturePoint;
        QPoint viewPlace;
    };
    std::optional<Aim> lastAim_;
};

}  // namespace strview
