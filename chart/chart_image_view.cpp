/*
 * Shows a cached picture and forwards mouse events to whichever callbacks are set; an unset
 * callback drops the event.
 */
#include "chart/chart_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace kvt {

ChartImageView::ChartImageView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself,
    // including the area beyond the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held down.
    setMouseTracking(true);
}

void ChartImageView::NewPicture(int width, int height) {
    Picture = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    Picture.fill(Qt::white);
}

void CopyPixels(const QImage& source, QImage& target) {
    if (!target.isNull() && target.size() == source.size() && target.format() == source.format() &&
        target.bytesPerLine() == source.bytesPerLine()) {
        // One block copy is valid only because the row strides match too, padding included.
        std::memcpy(target.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
        return;
    }
    target = source.copy();
}

void ChartImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!Picture.isNull()) painter.drawImage(0, 0, Picture);
}

void ChartImageView::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) OnMouseDown(event);
}

void ChartImageView::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) OnMouseMove(event);
}

void ChartImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) OnMouseUp(event);
}

}  // namespace kvt
