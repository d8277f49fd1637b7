// SPDX-License-Identifier: MIT
#pragma once
// The keys that move a scrolling view, as viewer/scroll_keys.h says, on the
// area's scroll bars.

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
