// A push button over QPushButton, with a caption or an icon. A click (mouse, space bar or
// Click()) reaches the parent's OnCommand with BN_CLICKED, after the button's own
// OnCommandReflect has had it (true there keeps it from the parent).
// - BS_FLAT draws a one-pixel frame instead of the raised edges.
// - BS_OWNERDRAW leaves all drawing to DrawItem, called with a draw-item record: the action
//   that made the drawing (ODA_DRAWENTIRE, ODA_SELECT on press and release, ODA_FOCUS on a
//   focus change, or a caller's own action given to RedrawItem) and the state (ODS_SELECTED while
//   pressed, ODS_FOCUS, ODS_DISABLED). What was drawn last stays: the toolkit's own repaints
//   draw the last record again; a size or enable change draws entire. The button's rectangle
//   is filled with the parent's background colour before DrawItem.
// - BS_ICON shows the icon alone.
// - An owner-drawn button or one with BS_NOTIFY tells its parent of a double click with
//   BN_DOUBLECLICKED (the double click also counts as a second press).
// - A mouse press first asks OnMouseActivate, then takes the focus and the capture until the
//   button goes up; OnMouseLeave tells that the pointer left the button.
#pragma once

#include <string>

#include "ui/bitmap.h"
#include "ui/window.h"

class QPainter;
class QPalette;
class QStyle;

namespace ui {

enum ButtonStyle : std::uint32_t {
  BS_PUSHBUTTON = 0x0000,
  BS_DEFPUSHBUTTON = 0x0001,  // the default button: a heavier frame; Enter in its dialog clicks it
  BS_OWNERDRAW = 0x000B,
  BS_TYPEMASK = 0x000F,
  BS_ICON = 0x0040,
  BS_BITMAP = 0x0080,
  BS_NOTIFY = 0x4000,
  BS_FLAT = 0x8000,
};

// Owner drawing: the control kind, the action that asks for the drawing and the item's state.
enum OwnerDrawType : unsigned { ODT_BUTTON = 4 };
enum OwnerDrawAction : unsigned { ODA_DRAWENTIRE = 0x0001, ODA_SELECT = 0x0002, ODA_FOCUS = 0x0004 };
enum OwnerDrawState : unsigned {
  ODS_SELECTED = 0x0001,
  ODS_GRAYED = 0x0002,
  ODS_DISABLED = 0x0004,
  ODS_CHECKED = 0x0008,
  ODS_FOCUS = 0x0010,
};

// OnMouseActivate answers.
enum MouseActivate : int { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };

class DC;
class Button;

struct DrawItemStruct {
  unsigned ctl_type = ODT_BUTTON;
  int ctl_id = 0;
  unsigned item_action = ODA_DRAWENTIRE;
  unsigned item_state = 0;
  Button* item = nullptr;
  DC* dc = nullptr;
  Rect rc_item;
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

  // The button style bits (BS_*) of the style the window was created with, changed here.
  std::uint32_t GetButtonStyle() const { return button_style_; }
  void SetButtonStyle(std::uint32_t style, bool redraw = true);
  bool IsOwnerDraw() const { return (button_style_ & BS_TYPEMASK) == BS_OWNERDRAW; }
  bool IsFlat() const { return (button_style_ & BS_FLAT) != 0; }
  // The style and palette the button draws with when the toolkit draws it (nullptr: the
  // application's style).
  void SetLookStyle(QStyle* style, const QPalette& palette);
  // Owner-drawn: draws now (DrawItem with this action, the client rectangle and the state).
  void RedrawItem(unsigned action);
  // The record DrawItem gets next (DC and rectangle left empty).
  DrawItemStruct CurrentItem() const;
  bool IsPressed() const;

 protected:
  int OnCreate() override;
  void OnLButtonDown(std::uint32_t flags, Point pt) override;
  void OnLButtonUp(std::uint32_t flags, Point pt) override;
  void OnLButtonDblClk(std::uint32_t flags, Point pt) override;
  // Owner-drawn buttons draw here; the default draws nothing.
  virtual void DrawItem(const DrawItemStruct& item);
  // Before a press takes the focus: MA_NOACTIVATE keeps the focus where it is, the *ANDEAT
  // answers eat the press.
  virtual int OnMouseActivate() { return MA_ACTIVATE; }
  virtual void OnMouseLeave() {}
  // A notification of this button (BN_CLICKED, BN_DOUBLECLICKED) before its parent gets it;
  // true keeps it from the parent.
  virtual bool OnCommandReflect(int code) { return false; }

  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Face;
  friend class Face;
  void Notify(int code);
  void PaintFace(QPainter& painter);
  bool PressGoesOn();

  Face* button_;
  Icon icon_;
  std::uint32_t button_style_ = 0;
  unsigned last_action_ = ODA_DRAWENTIRE;
};

}  // namespace ui
