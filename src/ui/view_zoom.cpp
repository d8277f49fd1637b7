// SPDX-License-Identifier: MIT
#include "ui/view_zoom.h"

#include "ui/picture_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace strview {

namespace {

// The picture view in its scroll area, as a zoom changes it.
class ScrolledView final : public ZoomedView {
public:
    // Borrows both widgets without owning them. zoomTo() makes one on the stack for each change,
    // so nothing is kept here between zooms.
    ScrolledView(QScrollArea* area, PictureView* view)
        : area_(area),
          view_(view)
    {
    }
    bool hasPicture() const override { return !view_->picture().isEmpty(); }
    Zoom zoom() const override { return view_->zoom(); }
    void setZoom(Zoom zoom) override { view_->setZoom(zoom); }
    // Relative to the viewport, so it turns negative as the area scrolls: 40 pixels to the right
    // gives x = -40.
    Point viewPlace() const override { return Point{view_->pos().x(), view_->pos().y()}; }
    Point scrollMaximum() const override
    {
        return Point{area_->horizontalScrollBar()->maximum(), area_->verticalScrollBar()->maximum()};
    }
    void scrollTo(Point values) override
    {
        // QScrollBar clamps a value to its range, so a place past the edge ends at the edge.
        area_->horizontalScrollBar()->setValue(values.x);
        area_->verticalScrollBar()->setValue(values.y);
    }

private:
    QScrollArea* area_;
    PictureView* view_;
};

}  // namespace

// Keeps plain pointers, so the area and the view must live as long as this object is used.
ViewZoom::ViewZoom(QObject* parent, QScrollArea* area, PictureView* view)
    : QObject(parent),
      area_(area),
      view_(view)
{
    // Before the scroll area, which would scroll a page for Ctrl + wheel.
    area_->viewport()->installEventFilter(this);
}

void ViewZoom::zoomIn()
{
    zoomTo(stepAbove(view_->zoom()), visibleCentre());
}

void ViewZoom::zoomOut()
{
    zoomTo(stepBelow(view_->zoom()), visibleCentre());
}

void ViewZoom::actualSize()
{
    zoomTo(Zoom{}, visibleCentre());
}

void ViewZoom::fitToView()
{
    const Picture& picture = view_->picture();
    // The viewport without scroll bars, which a fitted picture doesn't need.
    const QSize room = area_->maximumViewportSize();
    zoomTo(fitZoom(Size{picture.width(), picture.height()}, Size{room.width(), room.height()}), visibleCentre());
}

bool ViewZoom::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return QObject::eventFilter(watched, event);
    // Can be 0, and then the zoom stays as it is, but the event is still consumed below so that
    // the area doesn't scroll while Ctrl is held.
    const int steps = wheel_.turn(wheel->angleDelta().y());
    if (steps != 0) {
        const QPointF at = wheel->position();
        // A plain cast would round towards zero: -0.5 has to become -1, not 0.
        zoomTo(stepsFrom(view_->zoom(), steps),
               QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
    }
    wheel->accept();
    return true;
}

void ViewZoom::zoomTo(Zoom zoom, QPoint anchor)
{
    ScrolledView scrolled(area_, view_);
    // Listeners hear of a zoom only when the anchor's zoomTo() returns true.
    if (anchor_.zoomTo(scrolled, zoom, Point{anchor.x(), anchor.y()}))
        emit zoomed();
}

QPoint ViewZoom::visibleCentre() const
{
    const QRect viewport = area_->viewport()->rect();
    const QRect view = view_->geometry();
    // The strview:: prefix is needed, as the bare name would find this member, which takes no
    // arguments. Both rectangles are in the viewport's coordinates.
    const Point centre = strview::visibleCentre(Rect{viewport.x(), viewport.y(), viewport.width(), viewport.height()},
                                                Rect{view.x(), view.y(), view.width(), view.height()});
    return QPoint(centre.x, centre.y);
}

}  // namespace strview
