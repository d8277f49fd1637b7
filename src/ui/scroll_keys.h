#pragma once
// The keys that move a scrolling view: arrows by a step, Page Up and Page Down
// by what is visible, Home and End to the top and bottom (with Ctrl, to the
// top-left and bottom-right corners).

#include <QObject>

class QScrollArea;

namespace strview {

class ScrollKeys : public QObject {
    Q_OBJECT
public:
    // Scrolls the area for keys pressed while `focused` has the focus.
    ScrollKeys(QWidget* focused, QScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* area_;
};

}  // namespace strview
