// The date control as a host makes it, with the segmented edits its library installs: on a
// test site with a fixed clock, its window in a shown, active top-level window, laid out by
// real paints. Keys go to the widget with the focus and clicks to the window under the
// pointer, as the window system sends them.
#pragma once

#include <memory>
#include <string>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "date_edit.h"
#include "date_edit_install.h"
#include "ovdate_button_link.h"
#include "tests/control_fixture.h"
#include "ui/window.h"

// Installed before the control is made (a base constructed first), removed afterwards.
struct DateEditsInstalled {
  DateEditsInstalled() { InstallDateEdits(); }
  ~DateEditsInstalled() { CovDateCtrl::SetDateEditFactory(nullptr); }
};

class ControlEditsFixture : private DateEditsInstalled, public ControlFixture {
 protected:
  ~ControlEditsFixture() override {
    Ctl().destroy_window();
    host_.reset();
  }

  // Properties that only design time takes, then the window w x h, shown and laid out.
  void Show(int w, int h, std::int32_t controlType = CovDateCtrl::dtcSingleDate, bool checkBox = false) {
    m_site.userMode = false;
    if (controlType != CovDateCtrl::dtcSingleDate) Ctl().put("ControlType", automation::Variant(controlType));
    if (checkBox) Ctl().put("CheckBox", automation::Variant(true));
    m_site.userMode = true;
    host_ = std::make_unique<QWidget>();
    host_->resize(w, h);
    Ctl().set_extent(QSize(w, h));
    Ctl().create_window(host_.get());
    host_->show();
    QApplication::setActiveWindow(host_.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    Settle();
    m_events.clear();
    m_site.changes.clear();
    m_site.requestEdits.clear();
  }
  static void Settle() { QTest::qWait(20); }

  CDateEdit* StartEdit() { return dynamic_cast<CDateEdit*>(Ctl().StartEdit()); }
  CDateEdit* EndEdit() { return dynamic_cast<CDateEdit*>(Ctl().EndEdit()); }
  CCalendarButton* Button() {
    auto* link = dynamic_cast<CCalendarButtonWindowLink*>(Ctl().Button());
    return link ? &link->Button() : nullptr;
  }

  static QWidget* Focused() { return QApplication::focusWidget(); }
  // Where the focus is: "start", "end", "button", "control" or "elsewhere".
  std::string FocusName() {
    ui::Window* w = ui::Window::FromWidget(Focused());
    if (w && w == StartEdit()) return "start";
    if (w && w == EndEdit()) return "end";
    if (w && w == Button()) return "button";
    if (w && static_cast<QWidget*>(w) == Ctl().window()) return "control";
    return "elsewhere";
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = Focused();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key, mods);
    QApplication::processEvents();
  }
  // Digits and separators typed one after the other.
  static void Type(const std::string& text) {
    for (char c : text) {
      QWidget* target = Focused();
      ASSERT_TRUE(target);
      QTest::keyClick(target, c);
    }
    QApplication::processEvents();
  }
  // A click at a point of the host window, delivered to the widget under it.
  void ClickAt(QPoint inHost, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* under = host_->childAt(inHost);
    ASSERT_TRUE(under);
    QTest::mouseClick(under, button, {}, under->mapFrom(host_.get(), inHost));
    QApplication::processEvents();
  }
  static std::string Text(const CDateEdit* e) { return e ? e->GetWindowText() : std::string("(no edit)"); }

  std::unique_ptr<QWidget> host_;
};
