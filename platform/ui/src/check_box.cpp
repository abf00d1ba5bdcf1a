/*
 * A check box window over a QCheckBox child. Clicks go to the parent as BN_CLICKED commands. The
 * check state is read and set as BST_CHECKED or BST_UNCHECKED. Caption text is kept both in the
 * window and in the Qt box.
 */
#include "ui/check_box.h"

#include <QCheckBox>
#include <QPalette>

#include "ui/color.h"
#include "ui/qt_bridge.h"

namespace ui {

CheckBox::CheckBox() : box_(new QCheckBox) {
  // The box paints its own ground in the dialog colour, as the platform's check boxes do.
  QPalette palette = box_->palette();
  palette.setColor(QPalette::Window, ToQColor(GetSysColor(COLOR_BTNFACE)));
  palette.setColor(QPalette::WindowText, ToQColor(GetSysColor(COLOR_BTNTEXT)));
  box_->setPalette(palette);
  // Without auto-fill, the palette's Window colour would not be painted behind the box.
  box_->setAutoFillBackground(true);
  RouteInputFrom(box_);
  QObject::connect(box_, &QCheckBox::clicked, this, [this] {
    if (Window* p = GetParent(); p && IsWindow()) p->SendCommand(GetDlgCtrlID(), BN_CLICKED, this);
  });
}

CheckBox::~CheckBox() { QObject::disconnect(box_, nullptr, this, nullptr); }

int CheckBox::OnCreate() {
  box_->setFont(ToQFont(GetFont()));
  box_->setText(ToQString(Window::GetWindowText()));
  return Window::OnCreate();
}

void CheckBox::SetWindowText(const std::string& text) {
  Window::SetWindowText(text);
  box_->setText(ToQString(text));
}

// The caption is read back from the Qt box, not from the window's stored text.
std::string CheckBox::GetWindowText() const { return FromQString(box_->text()); }

int CheckBox::GetCheck() const { return box_->isChecked() ? BST_CHECKED : BST_UNCHECKED; }

// Any state other than BST_CHECKED unchecks the box.
void CheckBox::SetCheck(int state) { box_->setChecked(state == BST_CHECKED); }

void CheckBox::Click() { box_->click(); }

}  // namespace ui
