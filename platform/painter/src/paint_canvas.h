// The picture being edited and the pen that draws on it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class PaintCanvas : public QWidget {
 public:
  explicit PaintCanvas(QWidget* parent = nullptr);

  void set_picture(QImage picture);
  const QImage& picture() const { return picture_; }
  bool is_modified() const { return modified_; }
  void mark_saved() { modified_ = false; }

  // One pen stroke, as a drag of the mouse from one point to the other draws it.
  void stroke(QPoint from, QPoint to);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  QSize sizeHint() const override { return picture_.size(); }

 private:
  QImage picture_;
  QPoint last_;
  bool drawing_ = false;
  bool modified_ = false;
};
