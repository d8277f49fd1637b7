// SPDX-License-Identifier: MIT
#pragma once
// Dragging the picture with the left button scrolls it, the picture's point
// first pressed staying under the pointer as far as the bars go; the pointer
// is an open hand over a picture (PictureView's), a closed one while it drags.

#include <QObject>
#include <QPoint>

class QScrollArea;

namespace strview {

class PictureView;

class DragPan : public QObject {
    Q_OBJECT
public:
    // Pans `area` for drags on `view`, its content.
    DragPan(PictureView* view, QScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureView* view_;
    QScrollArea* area_;
    bool dragging_ = false;
    QPoint pressedAt_;  // on the screen
    QPoint scrollAtPress_;
};

}  // namespace strview
