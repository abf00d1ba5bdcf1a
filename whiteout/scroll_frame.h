// The scroll bars around a view: the view fills what the bars leave, a bar shows only while the
// total size is larger than what is visible, and the position stays within the total size.
#pragma once

#include <QWidget>
#include <functional>

#include "ui/geometry.h"

class QScrollBar;

namespace cvnwhite {

class ScrollFrame : public QWidget {
 public:
  explicit ScrollFrame(QWidget* parent = nullptr);

  // The widget the bars scroll (a child of this frame).
  void SetView(QWidget* view);
  // Called after the position changed, by the bars or by SetPosition.
  void SetScrolledHandler(std::function<void()> handler) { scrolled_ = std::move(handler); }

  void SetTotalSize(ui::Size total);
  ui::Size TotalSize() const { return total_; }
  ui::Point Position() const;
  void SetPosition(ui::Point position);  // limited to what the total size allows
  // Scrolls by lines (the mouse wheel, the arrows of a bar).
  void ScrollLines(int dx, int dy);
  // The view's visible size, inside the bars that show.
  ui::Size VisibleSize() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Layout();

  QWidget* view_ = nullptr;
  QScrollBar* horizontal_;
  QScrollBar* vertical_;
  ui::Size total_;
  std::function<void()> scrolled_;
  bool laying_out_ = false;
};

}  // namespace cvnwhite
