// CDateAboutDlg: the date control's about box, shown modally by the control's AboutBox through
// the dialog service: the calendar picture, the name and version, the maker's web address as a
// link, the maker's notice and OK.
#pragma once

#include <memory>
#include <vector>

#include "hyper_link.h"
#include "ui/dialog.h"
#include "ui/static.h"

class CDateAboutDlg : public ui::Dialog {
 public:
  static constexpr int kLinkId = 225;
  static constexpr const char* kCaption = "About OV Date Control";
  static constexpr const char* kVersionText = "OV Date Control, Version 2.2";
  static constexpr const char* kWebAddress = "https://corvane.example/";
  static constexpr const char* kNotice = "(C) 2026 the Corvane developers";

  // The control that shows the box (no parent window: the box stands on its own).
  explicit CDateAboutDlg(ui::Window* control);

  CHyperLink& Link() { return link_; }
  ui::Window* Control() const { return control_; }

 protected:
  bool OnInitDialog() override;
  void OnPaint(ui::DC& dc) override;

 private:
  ui::Static& AddStatic(const std::string& text, std::uint32_t style, int x, int y, int cx, int cy);

  ui::Window* control_;
  CHyperLink link_;
  std::vector<std::unique_ptr<ui::Static>> statics_;
};
