/*
 * Holds the picture as an opaque image and draws black, round-capped strokes on it while the left
 * button drags. Any stroke marks the picture modified until mark_saved or a new picture.
 */
#include "paint_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

constexpr int kPenWidth = 3;

}  // namespace

PaintCanvas::PaintCanvas(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_StaticContents);
  // Starts on the blank page that set_picture makes from a null image.
  set_picture(QImage());
}

void PaintCanvas::set_picture(QImage picture) {
  if (picture.isNull()) {
    // A null picture, as for a file that does not exist yet, becomes a white 320 by 240 page.
    picture = QImage(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::white);
  }
  // Alpha has no meaning on paper: the pen works on opaque pixels.
  picture_ = picture.convertToFormat(QImage::Format_RGB32);
  modified_ = false;
  // The widget takes the picture's size, so the scroll area around it covers the whole picture.
  resize(picture_.size());
  update();
}

void PaintCanvas::stroke(QPoint from, QPoint to) {
  QPainter painter(&picture_);
  painter.setPen(QPen(Qt::black, kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawLine(from, to);
  modified_ = true;
  update();
}

void PaintCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void PaintCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  last_ = event->position().toPoint();
  drawing_ = true;
  // A click without movement still leaves a dot: a stroke from the point to itself.
  stroke(last_, last_);
}

void PaintCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!drawing_) return;
  const QPoint at = event->position().toPoint();
  stroke(last_, at);
  last_ = at;
}

void PaintCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drawing_ = false;
}
