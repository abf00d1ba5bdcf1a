/*
 * Wraps a QGroupBox that draws a titled frame over the whole window. Both the wrapper and the
 * frame let mouse events pass through, so controls beneath them still get clicks. Font and title
 * reach the frame at creation, and OnSize keeps the frame matched to the client size.
 */
#include "ui/group_box.h"

#include <QGroupBox>

#include "ui/qt_bridge.h"

namespace ui {

GroupBox::GroupBox() : frame_(new QGroupBox(this)) {
  frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

GroupBox::~GroupBox() = default;

int GroupBox::OnCreate() {
  frame_->setFont(ToQFont(GetFont()));
  frame_->setTitle(ToQString(Window::GetWindowText()));
  return Window::OnCreate();
}

void GroupBox::OnSize(int type, int cx, int cy) {
  frame_->setGeometry(0, 0, cx, cy);
  Window::OnSize(type, cx, cy);
}

void GroupBox::SetWindowText(const std::string& text) {
  // The base window keeps its own copy of the text, while GetWindowText reads the title back from
  // the frame.
  Window::SetWindowText(text);
  frame_->setTitle(ToQString(text));
}

std::string GroupBox::GetWindowText() const { return FromQString(frame_->title()); }

}  // namespace ui
