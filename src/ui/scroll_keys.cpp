// SPDX-License-Identifier: MIT
#include "ui/scroll_keys.h"

#include "viewer/scroll_keys.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>

namespace strview {

namespace {

std::optional<ScrollKey> scrollKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return ScrollKey::left;
    case Qt::Key_Right: return ScrollKey::right;
    case Qt::Key_Up: return ScrollKey::up;
    case Qt::Key_Down: return ScrollKey::down;
    case Qt::Key_PageUp: return ScrollKey::pageUp;
    case Qt::Key_PageDown: return ScrollKey::pageDown;
    case Qt::Key_Home: return ScrollKey::home;
    case Qt::Key_End: return ScrollKey::end;
    default: return std::nullopt;
    }
}

QAbstractSlider::SliderAction sliderActionOf(ScrollAction action)
{
    switch (action) {
    case ScrollAction::stepBack: return QAbstractSlider::SliderSingleStepSub;
    case ScrollAction::stepOn: return QAbstractSlider::SliderSingleStepAdd;
    case ScrollAction::pageBack: return QAbstractSlider::SliderPageStepSub;
    case ScrollAction::pageOn: return QAbstractSlider::SliderPageStepAdd;
    case ScrollAction::toStart: return QAbstractSlider::SliderToMinimum;
    case ScrollAction::toEnd: return QAbstractSlider::SliderToMaximum;
    }
    return QAbstractSlider::SliderNoAction;
}

}  // namespace

ScrollKeys::ScrollKeys(QWidget* focused, QScrollArea* area)
    : QObject(focused),
      area_(area)
{
    focused->installEventFilter(this);
}

bool ScrollKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* pressed = static_cast<QKeyEvent*>(event);
    const std::optional<ScrollKey> key = scrollKeyOf(pressed->key());
    if (!key)
        return QObject::eventFilter(watched, event);
    const bool ctrl = pressed->modifiers() & Qt::ControlModifier;
    for (const ScrollMove& move : scrollMoves(*key, ctrl))
        (move.bar == ScrollBar::across ? area_->horizontalScrollBar() : area_->verticalScrollBar())
            ->triggerAction(sliderActionOf(move.action));
    return true;
}

}  // namespace strview
