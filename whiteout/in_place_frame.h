// The frame around the view while the document is active in place inside a container: a resize
// bar (a hatched border the user can pull), the view's scroll frame inside it, and the frame
// registered as a drop target. Its toolbar (toolbar 4) belongs to the frame but is made in the
// container's frame window: the frame describes it, the container builds it.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "resize_bar.h"

namespace cvnwhite {

class CInPlaceFrame : public QWidget {
 public:
  // The width of the resize bar around the view.
  static constexpr int kResizeBarWidth = CResizeBar::kWidth;

  CInPlaceFrame();

  // Puts the view's scroll frame inside the resize bar (taken back with ReleaseContent).
  void HoldContent(QWidget* content);
  QWidget* ReleaseContent();
  QWidget* content() const { return content_; }

  // The in-place toolbar: command ids, 0 for a separator; false when it cannot be made.
  bool OnCreateControlBars(std::vector<int>& toolbar) const;

  CResizeBar& resize_bar() { return *resize_bar_; }
  // A pull of the resize bar asks for this rectangle (in the frame's coordinates).
  void SetPositionRequest(std::function<void(QRect)> request) { resize_bar_->SetPositionRequest(std::move(request)); }
  // Files dropped on the frame: the first local file is handed on to be opened as the page.
  void SetFileDrop(std::function<void(const std::string&)> open) { open_dropped_ = std::move(open); }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void Layout();

  CResizeBar* resize_bar_;
  QWidget* content_ = nullptr;
  std::function<void(const std::string&)> open_dropped_;
};

}  // namespace cvnwhite
