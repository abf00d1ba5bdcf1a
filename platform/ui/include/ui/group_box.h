// A group box: a frame with its caption in the top edge, drawn around other controls. It takes
// no input; presses go to the window below it.
#pragma once

#include <string>

#include "ui/window.h"

class QGroupBox;

namespace ui {

class GroupBox : public Window {
 public:
  GroupBox();
  ~GroupBox() override;

  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;

 protected:
  int OnCreate() override;
  void OnSize(int type, int cx, int cy) override;

 private:
  QGroupBox* frame_;
};

}  // namespace ui
