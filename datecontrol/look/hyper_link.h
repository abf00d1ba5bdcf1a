// CHyperLink: a static that shows a link target, underlined and coloured by its state, with the
// target as its tooltip; a click (or Space) opens the target with the desktop's handler. A
// target that cannot be opened gives a warning beep and a message box naming the reason.
#pragma once

#include <cstdint>
#include <string>

#include "ui/static.h"
#include "ui/tool_tip.h"

class CHyperLink : public ui::Static {
 public:
  enum Option : std::uint32_t {
    kUnderline = 0x01,
    kHoverColor = 0x02,
    kFitToText = 0x04,
    kFollowOnButtonDown = 0x08,
    kFocusOnButtonDown = 0x10,
    kStandardCursor = 0x20,
    kNoActiveColor = 0x40,
  };
  static constexpr std::uint32_t kDefaultOptions = kUnderline | kFitToText | kFocusOnButtonDown;

  struct LinkColors {
    ui::COLORREF normal;
    ui::COLORREF active;
    ui::COLORREF visited;
    ui::COLORREF hover;
  };
  // A hover colour of this value takes the system highlight colour.
  static constexpr ui::COLORREF kSystemHighlight = 0xFFFFFFFF;
  // The result of LaunchUrl when the target was handed to the desktop's handler (above 32), and
  // the code of a target the handler could not take.
  static constexpr int kLaunched = 33;
  static constexpr int kNoHandler = 31;

  CHyperLink();

  void SetURL(const std::string& target) { target_ = target; }
  const std::string& GetURL() const { return target_; }
  void SetOptions(std::uint32_t options) { options_ = options; }
  std::uint32_t GetOptions() const { return options_; }
  bool IsActive() const { return active_; }
  bool IsOver() const { return over_; }
  bool IsVisited() const { return visited_; }
  const ui::Font& LinkFont() const { return link_font_; }
  ui::ToolTip& GetToolTip() { return tip_; }

  // The four process-wide colours.
  static void SetLinkColors(ui::COLORREF normal, ui::COLORREF active, ui::COLORREF visited, ui::COLORREF hover);
  static LinkColors GetLinkColors();
  // The colour the text is drawn in now.
  ui::COLORREF TextColor() const;

  void FollowLink();
  // Hands the target to the desktop's handler: kLaunched, or an error code of 32 or less.
  static int LaunchUrl(const std::string& target, int show_command);
  void ShowLaunchError(int code);
  // The reason shown for an error code.
  static std::string LaunchErrorText(int code);

 protected:
  int OnCreate() override;
  ui::Brush OnCtlColor(ui::DC& dc) override;
  int OnNcHitTest() override { return ui::HTCLIENT; }
  bool PreTranslateMessage(const ui::Message& m) override;
  void OnMouseMove(std::uint32_t flags, ui::Point pt) override;
  void OnLButtonDown(std::uint32_t flags, ui::Point pt) override;
  void OnLButtonUp(std::uint32_t flags, ui::Point pt) override;
  void OnSetFocus(ui::Window* old_focus) override;
  void OnKillFocus(ui::Window* new_focus) override;
  void OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags) override;

 private:
  void PreSubclassWindow();
  void FitToText();
  static void LoadLinkCursor();

  bool active_ = false;
  bool over_ = false;
  bool visited_ = false;
  std::uint32_t options_ = kDefaultOptions;
  std::string target_;
  ui::Font link_font_;
  ui::ToolTip tip_;
};
