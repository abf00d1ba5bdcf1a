/*
 * A push button window built over a QPushButton child, Face, which keeps Qt's press, release and
 * click handling. Qt's signals are turned into BN_CLICKED commands for the parent, and into
 * immediate repaints for owner-drawn buttons. For flat or owner-drawn buttons, Face hands painting
 * back to PaintFace. PaintFace then either calls DrawItem with a DrawItemStruct built from the
 * live state, or draws a flat frame with the caption or icon. last_action_ is the reason DrawItem
 * will see: ODA_DRAWENTIRE after creation, resize, an enable change or a style change, and
 * ODA_SELECT after a press or release.
 */
#include "ui/button.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "ui/dc.h"
#include "ui/qt_bridge.h"

namespace ui {

// The Qt button inside: it keeps Qt's press, release and click rules, and hands its painting
// to the Button when the Button is flat or owner-drawn.
class Button::Face : public QPushButton {
 public:
  explicit Face(Button* owner) : owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    // Plain push buttons keep Qt's own look; only flat and owner-drawn faces paint through the
    // owner.
    if (!owner_->IsOwnerDraw() && !owner_->IsFlat()) {
      QPushButton::paintEvent(e);
      return;
    }
    QPainter p(this);
    owner_->PaintFace(p);
  }

  void changeEvent(QEvent* e) override {
    // Enabling, disabling and resizing change the whole face, so the next owner draw is marked as
    // a full redraw.
    if (e->type() == QEvent::EnabledChange) owner_->last_action_ = ODA_DRAWENTIRE;
    QPushButton::changeEvent(e);
  }

  void resizeEvent(QResizeEvent* e) override {
    owner_->last_action_ = ODA_DRAWENTIRE;
    QPushButton::resizeEvent(e);
  }

 private:
  Button* owner_;
};

Button::Button() : button_(new Face(this)) {
  RouteInputFrom(button_);
  QObject::connect(button_, &QPushButton::clicked, this, [this] {
    // A click reaches the parent only while IsWindow holds.
    if (IsWindow()) Notify(BN_CLICKED);
  });
  QObject::connect(button_, &QPushButton::pressed, this, [this] {
    // An owner-drawn button repaints at once on press and on release with ODA_SELECT, so DrawItem
    // can show the pushed state changing.
    if (IsOwnerDraw()) RedrawItem(ODA_SELECT);
  });
  QObject::connect(button_, &QPushButton::released, this, [this] {
    if (IsOwnerDraw()) RedrawItem(ODA_SELECT);
  });
}

Button::~Button() {
  // The Qt button goes with the window part of this object, after the Button part has gone.
  QObject::disconnect(button_, nullptr, this, nullptr);
}

int Button::OnCreate() {
  // Button styles sit in the low 16 bits of the window style; BS_TYPEMASK then picks the button
  // kind out of them.
  button_style_ = GetStyle() & 0xFFFF;
  button_->setDefault((button_style_ & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  button_->setFont(ToQFont(GetFont()));
  // An icon button keeps an empty Qt caption, so only the icon shows.
  button_->setText((button_style_ & BS_ICON) ? QString() : ToQString(Window::GetWindowText()));
  last_action_ = ODA_DRAWENTIRE;
  return Window::OnCreate();
}

void Button::Notify(int code) {
  // A command taken by the reflection handler is not passed on to the parent.
  if (OnCommandReflect(code)) return;
  if (Window* p = GetParent(); p && IsWindow()) p->SendCommand(GetDlgCtrlID(), code, this);
}

void Button::SetWindowText(const std::string& text) {
  Window::SetWindowText(text);
  if (!(button_style_ & BS_ICON)) button_->setText(ToQString(text));
}

std::string Button::GetWindowText() const { return Window::GetWindowText(); }

void Button::SetIcon(const Icon& icon) {
  icon_ = icon;
  if (icon.IsNull()) {
    button_->setIcon(QIcon());
    return;
  }
  button_->setIcon(QIcon(QPixmap::fromImage(icon.image())));
  // The icon is shown at its own pixel size instead of Qt's default icon size.
  button_->setIconSize(QSize(icon.GetSize().cx, icon.GetSize().cy));
}

void Button::SetDefault(bool is_default) { button_->setDefault(is_default); }

bool Button::IsDefault() const { return button_->isDefault(); }

void Button::Click() { button_->click(); }

void Button::SetButtonStyle(std::uint32_t style, bool redraw) {
  button_style_ = style & 0xFFFF;
  // An owner-drawn button drops Qt's default-button state. last_action_ is reset so the next paint
  // is a full redraw.
  if (IsOwnerDraw()) button_->setDefault(false);
  last_action_ = ODA_DRAWENTIRE;
  if (redraw) button_->update();
}

void Button::SetLookStyle(QStyle* style, const QPalette& palette) {
  button_->setStyle(style);
  button_->setPalette(palette);
  button_->update();
}

bool Button::IsPressed() const { return button_->isDown(); }

// State bits come from the Qt button's down state, the focus and the enabled flag. item points
// back at this button. The caller fills in dc and rc_item.
DrawItemStruct Button::CurrentItem() const {
  DrawItemStruct item;
  item.ctl_id = GetDlgCtrlID();
  item.item_action = last_action_;
  if (button_->isDown()) item.item_state |= ODS_SELECTED;
  if (HasFocus()) item.item_state |= ODS_FOCUS;
  if (!isEnabled()) item.item_state |= ODS_DISABLED;
  item.item = const_cast<Button*>(this);
  return item;
}

void Button::RedrawItem(unsigned action) {
  last_action_ = action;
  // Drawn at once, as a drawing with the button's own DC would be.
  if (button_->isVisible()) button_->repaint();
}

void Button::PaintFace(QPainter& painter) {
  const Rect client = GetClientRect();
  DC dc(painter, client);
  if (IsOwnerDraw()) {
    // The face is first cleared to the parent's background, so DrawItem starts on the colour
    // around the button.
    if (Window* parent = GetParent()) dc.FillSolidRect(client, parent->GetBackgroundColor());
    DrawItemStruct item = CurrentItem();
    item.dc = &dc;
    item.rc_item = client;
    DrawItem(item);
    return;
  }
  // Flat: the frame, then the caption or icon, one pixel down and right while pressed.
  unsigned state = DFCS_BUTTONPUSH | DFCS_FLAT;
  if (button_->isDown()) state |= DFCS_PUSHED;
  if (!isEnabled()) state |= DFCS_INACTIVE;
  dc.DrawFrameControl(client, DFC_BUTTON, state);
  const Rect face = button_->isDown() ? client.Offset(1, 1) : client;
  if (!icon_.IsNull()) {
    const Size s = icon_.GetSize();
    // The icon is centred in the face: a 16-pixel icon in a 75-pixel face starts (75 - 16) / 2 =
    // 29 pixels in.
    dc.DrawIcon(face.left + (face.Width() - s.cx) / 2, face.top + (face.Height() - s.cy) / 2, icon_);
    return;
  }
  dc.SelectObject(GetFont());
  dc.SetBkMode(TRANSPARENT);
  // A disabled button draws its caption in the grey text colour.
  dc.SetTextColor(GetSysColor(isEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  dc.DrawText(GetWindowText(), face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Button::DrawItem(const DrawItemStruct&) {}

// Asks OnMouseActivate how to treat the press. The NOACTIVATE answers leave the focus where it is.
// The ANDEAT answers return false, and the caller then drops the press.
bool Button::PressGoesOn() {
  const int answer = OnMouseActivate();
  if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && !HasFocus()) SetFocus();
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

void Button::OnLButtonDown(std::uint32_t flags, Point pt) {
  if (!PressGoesOn()) return;
  // Capture keeps mouse input coming to the button until release, even when the pointer leaves its
  // face.
  SetCapture();
  Window::OnLButtonDown(flags, pt);
}

void Button::OnLButtonUp(std::uint32_t flags, Point pt) {
  // Only a capture held by this button is released, so another window's capture is left alone.
  if (GetCapture() == this) ReleaseCapture();
  Window::OnLButtonUp(flags, pt);
}

void Button::OnLButtonDblClk(std::uint32_t flags, Point pt) {
  if (!PressGoesOn()) return;
  SetCapture();
  Window::OnLButtonDblClk(flags, pt);
  // A double click is reported as BN_DOUBLECLICKED only for owner-drawn buttons or those styled
  // BS_NOTIFY.
  if (IsOwnerDraw() || (button_style_ & BS_NOTIFY)) Notify(BN_DOUBLECLICKED);
}

bool Button::eventFilter(QObject* watched, QEvent* e) {
  // The pointer leaving the inner Qt button is reported as OnMouseLeave, but only while the window
  // exists.
  if (watched == button_ && e->type() == QEvent::Leave && IsWindow()) OnMouseLeave();
  return Window::eventFilter(watched, e);
}

}  // namespace ui
