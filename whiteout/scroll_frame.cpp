/*
 * Places two scroll bars and the view in this widget, with the bar values serving as the scroll
 * position. Layout runs on every resize and on every view or total-size change; it picks the bars,
 * sets their ranges and steps, and gives the view the rest. laying_out_ silences the bars' own
 * signals while this code sets values, so the handler fires once, and only if Position() moved.
 */
#include "scroll_frame.h"

#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace cvnwhite {

ScrollFrame::ScrollFrame(QWidget* parent)
    : QWidget(parent),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
  for (QScrollBar* bar : {horizontal_, vertical_}) {
    bar->hide();
    bar->setFocusPolicy(Qt::NoFocus);
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      if (!laying_out_ && scrolled_) scrolled_();
    });
  }
}

void ScrollFrame::SetView(QWidget* view) {
  view_ = view;
  Layout();
}

void ScrollFrame::SetTotalSize(ui::Size total) {
  total_ = total;
  Layout();
}

ui::Point ScrollFrame::Position() const {
  // A hidden bar counts as 0, whatever value it still holds.
  return {!horizontal_->isHidden() ? horizontal_->value() : 0, !vertical_->isHidden() ? vertical_->value() : 0};
}

void ScrollFrame::SetPosition(ui::Point position) {
  const ui::Point before = Position();
  laying_out_ = true;
  // setValue clamps to the range: with range 0 to 300, x 500 becomes 300.
  horizontal_->setValue(position.x);
  vertical_->setValue(position.y);
  laying_out_ = false;
  if (Position() != before && scrolled_) scrolled_();
}

void ScrollFrame::ScrollLines(int dx, int dy) {
  SetPosition({Position().x + dx * horizontal_->singleStep(), Position().y + dy * vertical_->singleStep()});
}

ui::Size ScrollFrame::VisibleSize() const {
  return {width() - (!vertical_->isHidden() ? vertical_->width() : 0),
          height() - (!horizontal_->isHidden() ? horizontal_->height() : 0)};
}

void ScrollFrame::resizeEvent(QResizeEvent*) { Layout(); }

void ScrollFrame::Layout() {
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // A bar takes room from the other direction, which may then need its bar too.
  bool need_h = total_.cx > width();
  bool need_v = total_.cy > height();
  // Frame 400 x 300, bar 16, total 390 x 310: the vertical bar is needed, which leaves 384 wide,
  // so the horizontal one is needed too.
  need_h = total_.cx > width() - (need_v ? bar : 0);
  need_v = total_.cy > height() - (need_h ? bar : 0);
  const int visible_w = std::max(0, width() - (need_v ? bar : 0));
  const int visible_h = std::max(0, height() - (need_h ? bar : 0));

  const ui::Point before = Position();
  laying_out_ = true;
  horizontal_->setVisible(need_h);
  vertical_->setVisible(need_v);
  horizontal_->setGeometry(0, visible_h, visible_w, bar);
  vertical_->setGeometry(visible_w, 0, bar, visible_h);
  // The largest position shows the far edge; a total smaller than the visible area gives range 0.
  horizontal_->setRange(0, std::max(0, total_.cx - visible_w));
  vertical_->setRange(0, std::max(0, total_.cy - visible_h));
  horizontal_->setPageStep(std::max(1, visible_w));
  vertical_->setPageStep(std::max(1, visible_h));
  horizontal_->setSingleStep(std::max(1, visible_w / 10));
  vertical_->setSingleStep(std::max(1, visible_h / 10));
  laying_out_ = false;
  if (view_) view_->setGeometry(0, 0, visible_w, visible_h);
  if (Position() != before && scrolled_) scrolled_();
}

}  // namespace cvnwhite
