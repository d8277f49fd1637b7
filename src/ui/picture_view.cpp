#include "ui/picture_view.h"

#include "core/draw.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace strview {

PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    // Opaque where it paints; elsewhere the viewport's background shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Moves without a button held are reported too, for the pixel inspector;
    // a click or Tab gives the view the keys that scroll it.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureView::show(const TBitmap& picture)
{
    picture_ = picture;
    if (!picture_.isEmpty())
        resize(picture_.width(), picture_.height());
    update();
}

void PictureView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect() & QRect(0, 0, picture_.width(), picture_.height());
    if (area.isEmpty() || picture_.isEmpty())
        return;
    if (paintBuffer_.width() < area.width() || paintBuffer_.height() < area.height())
        paintBuffer_ = QImage(area.size().expandedTo(paintBuffer_.size()), QImage::Format_RGB32);

    static const PixelForm screenForm = PixelForm::xrgb32();
    drawRegion(PixelTarget{&screenForm, area.width(), area.height(),
                           static_cast<std::size_t>(paintBuffer_.bytesPerLine()), paintBuffer_.bits()},
               picture_, area.x(), area.y());
    QPainter painter(this);
    painter.drawImage(area.topLeft(), paintBuffer_, QRect(QPoint(0, 0), area.size()));
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    // Whole pixels: a point at 3.6 lies in pixel 3 (scaled screens report fractions).
    const QPointF at = event->position();
    emit pointerMoved(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
    QWidget::mouseMoveEvent(event);
}

void PictureView::leaveEvent(QEvent* event)
{
    emit pointerLeft();
    QWidget::leaveEvent(event);
}

}  // namespace strview
