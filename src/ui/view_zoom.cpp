#include "ui/view_zoom.h"

#include "ui/picture_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace strview {

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kNotch = 120;

}  // namespace

ViewZoom::ViewZoom(QWidget* window, QScrollArea* area, PictureView* view) : QObject(window), area_(area), view_(view)
{
    const auto addKeys = [this, window](std::initializer_list<QKeySequence> keys, auto step) {
        for (const QKeySequence& key : keys)
            connect(new QShortcut(key, window), &QShortcut::activated, this,
                    [this, step] { zoomTo(step(view_->zoomStep()), visibleCentre()); });
    };
    addKeys({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
            [](int step) { return step + 1; });
    addKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [](int step) { return step - 1; });
    addKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, [](int) { return kOneToOneStep; });
    // Before the scroll area, which would scroll a page for Ctrl + wheel.
    area_->viewport()->installEventFilter(this);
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
        zoomTo(view_->zoomStep() + steps,
               QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
    }
    wheel->accept();
    return true;
}

void ViewZoom::zoomTo(int step, QPoint anchor)
{
    const Zoom before = view_->zoom();
    const QPoint viewPlace = view_->pos();
    view_->setZoomStep(step);
    const Zoom after = view_->zoom();
    if (after == before)
        return;
    // The anchor's point of the picture, at the middle of its screen pixel.
    QPointF picturePoint((anchor.x() - viewPlace.x() + 0.5) * before.den / before.num,
                         (anchor.y() - viewPlace.y() + 0.5) * before.den / before.num);
    if (lastAim_ && lastAim_->anchor == anchor && lastAim_->viewPlace == viewPlace)
        picturePoint = lastAim_->picturePoint;
    // It lands on the anchor's screen pixel at the new zoom, as far as the
    // scroll range lets it.
    QScrollBar* across = area_->horizontalScrollBar();
    QScrollBar* down = area_->verticalScrollBar();
    const auto scrollTo = [](QScrollBar* bar, double point, int anchorPlace, const Zoom& zoom) {
        const double onScreen = std::floor(point * zoom.num / zoom.den);
        bar->setValue(static_cast<int>(std::clamp(onScreen - anchorPlace, 0.0, double(bar->maximum()))));
    };
    scrollTo(across, picturePoint.x(), anchor.x(), after);
    scrollTo(down, picturePoint.y(), anchor.y(), after);
    lastAim_ = Aim{anchor, picturePoint, view_->pos()};
    emit zoomed();
}

QPoint ViewZoom::visibleCentre() const
{
    const QRect shown = area_->viewport()->rect() & view_->geometry();
    return shown.isEmpty() ? area_->viewport()->rect().center() : shown.center();
}

}  // namespace strview
