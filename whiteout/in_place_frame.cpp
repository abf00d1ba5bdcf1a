#include "in_place_frame.h"

#include <QPainter>

#include "server_resources.h"

namespace cvnwhite {

CInPlaceFrame::CInPlaceFrame() {
  setObjectName("InPlaceFrame");
  setAcceptDrops(true);  // the frame is a drop target while active
  setAttribute(Qt::WA_DontShowOnScreen);  // its picture is shown by the container
}

void CInPlaceFrame::HoldContent(QWidget* content) {
  content_ = content;
  content_->setParent(this);
  content_->setGeometry(rect().adjusted(kResizeBarWidth, kResizeBarWidth, -kResizeBarWidth, -kResizeBarWidth));
  content_->show();
}

QWidget* CInPlaceFrame::ReleaseContent() {
  QWidget* content = content_;
  content_ = nullptr;
  if (content) content->setParent(nullptr);
  return content;
}

bool CInPlaceFrame::OnCreateControlBars(std::vector<int>& toolbar) const {
  const auto ids = InPlaceToolbar();
  toolbar.assign(ids.begin(), ids.end());
  return !toolbar.empty();
}

void CInPlaceFrame::paintEvent(QPaintEvent*) {
  // The resize bar: a hatched border on the frame's edge.
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.fillRect(rect(), QBrush(QColor(96, 96, 96), Qt::BDiagPattern));
}

void CInPlaceFrame::resizeEvent(QResizeEvent*) {
  if (content_)
    content_->setGeometry(rect().adjusted(kResizeBarWidth, kResizeBarWidth, -kResizeBarWidth, -kResizeBarWidth));
}

}  // namespace cvnwhite
