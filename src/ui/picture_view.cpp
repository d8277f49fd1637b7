// SPDX-License-Identifier: MIT
#include "ui/picture_view.h"

#include "core/draw.h"
#include "viewer/page_selection.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace strview {

namespace {

const PixelForm& screenForm()
{
    static const PixelForm form = PixelForm::xrgb32();
    return form;
}

QColor qColor(Bgr colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

QRect qRect(const Rect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

}  // namespace

PictureView::PictureView(QWidget* parent)
    : QWidget(parent)
{
    // Opaque where it paints; elsewhere the viewport's background shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Moves without a button held are reported too, for the pixel inspector;
    // a click or Tab gives the view the keys that scroll it.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureView::show(const Picture& picture)
{
    picture_ = picture;
    fitToPicture();
    showHand();
    update();
}

void PictureView::showHand()
{
    if (picture_.isEmpty())
        unsetCursor();
    else
        setCursor(Qt::OpenHandCursor);
}

void PictureView::setZoom(Zoom zoom)
{
    zoom_ = zoom;
    fitToPicture();
    update();
}

void PictureView::setZoomStep(int step)
{
    setZoom(kZoomSteps[static_cast<std::size_t>(std::clamp(step, 0, static_cast<int>(kZoomSteps.size()) - 1))]);
}

void PictureView::setPageGrid(bool on)
{
    pageGrid_ = on;
    update();
}

void PictureView::fitToPicture()
{
    if (picture_.isEmpty())
        return;
    // Qt's limit on a widget's size; a taller picture at a high zoom is cut there.
    const auto fit = [](std::int64_t length) {
        return static_cast<int>(std::min<std::int64_t>(length, QWIDGETSIZE_MAX));
    };
    resize(fit(zoom().scaled(picture_.width())), fit(zoom().scaled(picture_.height())));
}

QPoint PictureView::pictureAt(QPoint viewPoint) const
{
    return {zoom().pictureAt(viewPoint.x()), zoom().pictureAt(viewPoint.y())};
}

void PictureView::paintEvent(QPaintEvent* event)
{
    if (picture_.isEmpty())
        return;
    const QRect area = event->rect() & QRect(0, 0, static_cast<int>(zoom().scaled(picture_.width())),
                                             static_cast<int>(zoom().scaled(picture_.height())));
    if (area.isEmpty())
        return;
    if (paintBuffer_.width() < area.width() || paintBuffer_.height() < area.height())
        paintBuffer_ = QImage(area.size().expandedTo(paintBuffer_.size()), QImage::Format_RGB32);

    if (zoom() == Zoom{})
        drawRegion(PixelTarget{&screenForm(), area.width(), area.height(),
                               static_cast<std::size_t>(paintBuffer_.bytesPerLine()), paintBuffer_.bits()},
                   picture_, area.x(), area.y());
    else
        drawScaled(area);
    QPainter painter(this);
    painter.drawImage(area.topLeft(), paintBuffer_, QRect(QPoint(0, 0), area.size()));
    if (pageGrid_)
        drawPageGrid(painter, area);
    if (selectedPage_)
        drawPageOutline(painter, area);
}

void PictureView::setSelectedPage(std::optional<int> page)
{
    if (page == selectedPage_)
        return;
    selectedPage_ = page;
    update();
}

void PictureView::drawPageOutline(QPainter& painter, const QRect& area) const
{
    const Rect page = pageOutline(zoom(), *selectedPage_, Size{picture_.width(), picture_.height()});
    painter.setClipRect(area);
    for (const Fill& fill : outlineFills(page))
        painter.fillRect(qRect(fill.place), qColor(fill.colour));
    painter.setClipping(false);
}

void PictureView::drawPageGrid(QPainter& painter, const QRect& area) const
{
    const QColor line = qColor(kPageGridColour);
    const Zoom z = zoom();
    const auto lines = [&z](int from, int to, int pictureLength, auto draw) {
        forEachPageLine(z, from, to, pictureLength, draw);
    };
    lines(area.left(), area.right(), picture_.width(),
          [&](int x) { painter.fillRect(QRect(x, area.top(), 1, area.height()), line); });
    lines(area.top(), area.bottom(), picture_.height(),
          [&](int y) { painter.fillRect(QRect(area.left(), y, area.width(), 1), line); });
}

void PictureView::drawScaled(const QRect& area)
{
    picturePlaces(zoom(), area.left(), area.width(), columns_);
    picturePlaces(zoom(), area.top(), area.height(), rows_);
    drawSampled(PixelTarget{&screenForm(), area.width(), area.height(),
                            static_cast<std::size_t>(paintBuffer_.bytesPerLine()), paintBuffer_.bits()},
                picture_, columns_, rows_, rowBuffer_);
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    // Whole pixels: a point at 3.6 lies in pixel 3 (scaled screens report fractions).
    const QPointF at = event->position();
    const QPoint pixel = pictureAt(QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
    emit pointerMoved(pixel.x(), pixel.y());
    QWidget::mouseMoveEvent(event);
}

void PictureView::leaveEvent(QEvent* event)
{
    emit pointerLeft();
    QWidget::leaveEvent(event);
}

}  // namespace strview
