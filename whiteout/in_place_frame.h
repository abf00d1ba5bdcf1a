// The frame around the view while the document is active in place inside a container: a resize
// bar (a hatched border the user can pull), the view's scroll frame inside it, and the frame
// registered as a drop target. Its toolbar (toolbar 4) belongs to the frame but is made in the
// container's frame window: the frame describes it, the container builds it.
#pragma once

#include <QWidget>
#include <vector>

namespace cvnwhite {

class CInPlaceFrame : public QWidget {
 public:
  // The width of the resize bar around the view.
  static constexpr int kResizeBarWidth = 4;

  CInPlaceFrame();

  // Puts the view's scroll frame inside the resize bar (taken back with ReleaseContent).
  void HoldContent(QWidget* content);
  QWidget* ReleaseContent();
  QWidget* content() const { return content_; }

  // The in-place toolbar: command ids, 0 for a separator; false when it cannot be made.
  bool OnCreateControlBars(std::vector<int>& toolbar) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* content_ = nullptr;
};

}  // namespace cvnwhite
