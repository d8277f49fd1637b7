// SPDX-License-Identifier: MIT
#include "ui/drag_pan.h"

#include "ui/picture_view.h"
#include "viewer/geometry.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace strview {

DragPan::DragPan(PictureView* view, QScrollArea* area)
    : QObject(view),
      view_(view),
      area_(area)
{
    view->installEventFilter(this);
}

bool DragPan::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Screen places: the view moves under the pointer as it scrolls.
    const QPoint at = mouse->globalPosition().toPoint();
    QScrollBar* across = area_->horizontalScrollBar();
    QScrollBar* down = area_->verticalScrollBar();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && !view_->picture().isEmpty()) {
        dragging_ = true;
        pressedAt_ = at;
        scrollAtPress_ = QPoint(across->value(), down->value());
        view_->setCursor(Qt::ClosedHandCursor);
    } else if (type == QEvent::MouseMove && dragging_ && (mouse->buttons() & Qt::LeftButton)) {
        const Point to = panScroll(Point{scrollAtPress_.x(), scrollAtPress_.y()}, Point{pressedAt_.x(), pressedAt_.y()},
                                   Point{at.x(), at.y()}, Point{across->maximum(), down->maximum()});
        across->setValue(to.x);
        down->setValue(to.y);
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        view_->showHand();
    }
    // The view still takes the press (the focus, for the keys) and the moves
    // (the pixel under the pointer).
    return QObject::eventFilter(watched, event);
}

}  // namespace strview
