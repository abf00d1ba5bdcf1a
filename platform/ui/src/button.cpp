#include "ui/button.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include "ui/qt_bridge.h"

namespace ui {

Button::Button() : button_(new QPushButton) {
  RouteInputFrom(button_);
  QObject::connect(button_, &QPushButton::clicked, this, [this] {
    if (Window* p = GetParent(); p && IsWindow()) p->SendCommand(GetDlgCtrlID(), BN_CLICKED, this);
  });
}

Button::~Button() = default;

int Button::OnCreate() {
  button_->setDefault(GetStyle() & BS_DEFPUSHBUTTON);
  button_->setFont(ToQFont(GetFont()));
  return Window::OnCreate();
}

void Button::SetWindowText(const std::string& text) {
  Window::SetWindowText(text);
  button_->setText(ToQString(text));
}

std::string Button::GetWindowText() const { return FromQString(button_->text()); }

void Button::SetIcon(const Icon& icon) {
  icon_ = icon;
  if (icon.IsNull()) {
    button_->setIcon(QIcon());
    return;
  }
  button_->setIcon(QIcon(QPixmap::fromImage(icon.image())));
  button_->setIconSize(QSize(icon.GetSize().cx, icon.GetSize().cy));
}

void Button::SetDefault(bool is_default) { button_->setDefault(is_default); }

bool Button::IsDefault() const { return button_->isDefault(); }

void Button::Click() { button_->click(); }

void Button::OnLButtonDown(std::uint32_t flags, Point pt) {
  if (!HasFocus()) SetFocus();
  Window::OnLButtonDown(flags, pt);
}

}  // namespace ui
