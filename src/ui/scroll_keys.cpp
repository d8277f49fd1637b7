/*
 * Turns key presses on one widget into actions of a scroll area's two bars. It works as an event
 * filter, so the focused widget needs no key code of its own; keys not handled here travel on to
 * it.
 */
#include "ui/scroll_keys.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace strview {

// The focused widget is also the parent, so the filter is deleted with it. The area is only
// pointed to and must outlive the key handling.
ScrollKeys::ScrollKeys(QWidget* focused, QScrollArea* area) : QObject(focused), area_(area)
{
    focused->installEventFilter(this);
}

bool ScrollKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    QScrollBar* across = area_->horizontalScrollBar();
    QScrollBar* down = area_->verticalScrollBar();
    // Read for Home and End only; Ctrl with an arrow still moves one step.
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // The bars' own actions, so steps and pages are those of the bars'
    // arrows and troughs.
    switch (key->key()) {
    case Qt::Key_Left:
        across->triggerAction(QAbstractSlider::SliderSingleStepSub);
        // True ends the event here, so the widget does not also act on the key.
        return true;
    case Qt::Key_Right:
        across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_Up:
        down->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        down->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_PageUp:
        down->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        down->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        down->triggerAction(QAbstractSlider::SliderToMinimum);
        if (ctrl)
            across->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        down->triggerAction(QAbstractSlider::SliderToMaximum);
        if (ctrl)
            across->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace strview
