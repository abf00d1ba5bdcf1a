// An automatic check box over QCheckBox: a click (mouse, space bar or Click()) flips its check
// and reaches the parent's OnCommand with BN_CLICKED.
#pragma once

#include <string>

#include "ui/window.h"

class QCheckBox;

namespace ui {

enum CheckState : int { BST_UNCHECKED = 0, BST_CHECKED = 1 };

class CheckBox : public Window {
 public:
  CheckBox();
  ~CheckBox() override;

  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  int GetCheck() const;
  void SetCheck(int state);
  void Click();

 protected:
  int OnCreate() override;

 private:
  QCheckBox* box_;
};

}  // namespace ui
