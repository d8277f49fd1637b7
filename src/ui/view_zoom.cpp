#include "ui/view_zoom.h"

#include "ui/picture_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace strview {

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kNotch = 120;

}  // namespace

ViewZoom::ViewZoom(QObject* parent, QScrollArea* area, PictureView* view) : QObject(parent), area_(area), view_(view)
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
    // Touchpads and smooth wheels turn in fractions of a notch.
    wheelTurned_ += wheel->angleDelta().y();
    const int steps = wheelTurned_ / kNotch;
    wheelTurned_ -= steps * kNotch;
    if (steps != 0) {
        const QPointF at = wheel->position();
        Zoom target = view_->zoom();
        for (int i = 0; i < std::abs(steps); ++i)
            target = steps > 0 ? stepAbove(target) : stepBelow(target);
        zoomTo(target, QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
    }
    wheel->accept();
    return true;
}

void ViewZoom::zoomTo(Zoom zoom, QPoint anchor)
{
    // No picture, nothing to zoom: the next picture comes at the zoom as it was.
    if (view_->picture().isEmpty())
        return;
    const Zoom before = view_->zoom();
    const QPoint viewPlace = view_->pos();
    view_->setZoom(zoom);
    const Zoom after = view_->zoom();
    if (after == before)
        return;
    const ZoomAnchor::PicturePoint point =
        anchor_.aim(Point{anchor.x(), anchor.y()}, Point{viewPlace.x(), viewPlace.y()}, before);
    QScrollBar* across = area_->horizontalScrollBar();
    QScrollBar* down = area_->verticalScrollBar();
    across->setValue(ZoomAnchor::scrollTo(point.x, anchor.x(), after, across->maximum()));
    down->setValue(ZoomAnchor::scrollTo(point.y, anchor.y(), after, down->maximum()));
    anchor_.aimed(Point{anchor.x(), anchor.y()}, point, Point{view_->pos().x(), view_->pos().y()});
    emit zoomed();
}

QPoint ViewZoom::visibleCentre() const
{
    const QRect shown = area_->viewport()->rect() & view_->geometry();
    return shown.isEmpty() ? area_->viewport()->rect().center() : shown.center();
}

}  // namespace strview
