// A push button over QPushButton, with a caption or an icon. A click (mouse, space bar or
// Click()) reaches the parent's OnCommand with BN_CLICKED.
#pragma once

#include <string>

#include "ui/bitmap.h"
#include "ui/window.h"

class QPushButton;

namespace ui {

enum ButtonStyle : std::uint32_t {
  BS_PUSHBUTTON = 0x0000,
  BS_DEFPUSHBUTTON = 0x0001,  // the default button: a heavier frame; Enter in its dialog clicks it
  BS_ICON = 0x0040,
  BS_BITMAP = 0x0080,
};

class Button : public Window {
 public:
  Button();
  ~Button() override;

  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  void SetIcon(const Icon& icon);
  const Icon& GetIcon() const { return icon_; }
  void SetDefault(bool is_default);
  bool IsDefault() const;
  // As if the user clicked it.
  void Click();

 protected:
  int OnCreate() override;
  void OnLButtonDown(std::uint32_t flags, Point pt) override;

 private:
  QPushButton* button_;
  Icon icon_;
};

}  // namespace ui
