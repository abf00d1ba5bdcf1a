#include "in_place_frame.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "server_resources.h"

namespace cvnwhite {

namespace {

// The first local file a drag carries, or nothing.
std::string FirstLocalFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile().toStdString();
  return {};
}

}  // namespace

CInPlaceFrame::CInPlaceFrame() : resize_bar_(new CResizeBar(this)) {
  setObjectName("InPlaceFrame");
  // The frame is a drop target while active: drops on it do not fall through to the container.
  setAcceptDrops(true);
  setAttribute(Qt::WA_DontShowOnScreen);  // its picture is shown by the container
  resize_bar_->show();
}

void CInPlaceFrame::HoldContent(QWidget* content) {
  content_ = content;
  content_->setParent(this);
  Layout();
  content_->show();
  content_->raise();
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

void CInPlaceFrame::resizeEvent(QResizeEvent*) { Layout(); }

void CInPlaceFrame::Layout() {
  // The resize bar takes the whole frame; the view sits inside its border.
  resize_bar_->setGeometry(rect());
  if (content_)
    content_->setGeometry(rect().adjusted(kResizeBarWidth, kResizeBarWidth, -kResizeBarWidth, -kResizeBarWidth));
}

void CInPlaceFrame::dragEnterEvent(QDragEnterEvent* e) {
  if (FirstLocalFile(e->mimeData()).empty()) return e->ignore();
  e->acceptProposedAction();
}

void CInPlaceFrame::dragMoveEvent(QDragMoveEvent* e) {
  if (FirstLocalFile(e->mimeData()).empty()) return e->ignore();
  e->acceptProposedAction();
}

void CInPlaceFrame::dropEvent(QDropEvent* e) {
  const std::string path = FirstLocalFile(e->mimeData());
  if (path.empty()) return e->ignore();
  e->acceptProposedAction();
  if (open_dropped_) open_dropped_(path);
}

}  // namespace cvnwhite
