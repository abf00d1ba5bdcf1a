// A static control: a line of text (or a black or sunken rectangle) that its owner can colour.
// Before painting it asks OnCtlColor (the reflected colour message) for the text colour and
// background; the default is the window text colour on a transparent background. A static
// takes mouse messages only with SS_NOTIFY or when OnNcHitTest answers HTCLIENT; otherwise
// they go to the window below it, as on the desktop the static comes from.
#pragma once

#include <cstdint>
#include <string>

#include "ui/window.h"

namespace ui {

enum StaticStyle : std::uint32_t {
  SS_LEFT = 0x0000,
  SS_CENTER = 0x0001,
  SS_RIGHT = 0x0002,
  SS_BLACKRECT = 0x0004,
  SS_TYPEMASK = 0x001F,
  SS_NOPREFIX = 0x0080,
  SS_NOTIFY = 0x0100,
  SS_CENTERIMAGE = 0x0200,
  SS_SUNKEN = 0x1000,
};

// Hit-test answers.
enum HitTest : int { HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1 };

class Static : public Window {
 public:
  Static();
  // Makes the static with its text; style holds WS_* and SS_* bits.
  bool Create(const std::string& text, std::uint32_t style, const Rect& rect, Window* parent, int id);
  using Window::Create;

  void SetWindowText(const std::string& text) override;
  void SetFont(const Font& font, bool redraw = true) override;
  // True once a font was set (a static without one draws in the layer's default font).
  bool HasFont() const { return has_font_; }

 protected:
  int OnCreate() override;
  bool OnEraseBkgnd(DC& dc) override;
  void OnPaint(DC& dc) override;
  // The colours of the text: set the DC's text colour and background mode, return the brush
  // the background is filled with (the null brush leaves what is below).
  virtual Brush OnCtlColor(DC& dc);
  virtual int OnNcHitTest() { return (GetStyle() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT; }

 private:
  bool has_font_ = false;
};

}  // namespace ui
