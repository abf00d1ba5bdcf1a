// A drop button on a shown top-level window, owned by a recording stand-in for the date
// control, put into a look and a state with real mouse events. Shared by the look tests and the
// picture program.
#pragma once

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "calendar_button.h"
#include "theme_api.h"
#include "ui/theme.h"
#include "ui/window.h"

namespace look_scene {

// The control's side of the button: what it is asked and what it fires, in order.
class RecordingOwner : public CCalendarButtonOwner {
 public:
  bool ForceXPStyle() const override { return force_xp; }
  bool ShowTabs() const override { return show_tabs; }
  bool IsRangeMode() const override { return range_mode; }
  void ActivateIfNeeded() override { events.push_back("Activate"); }
  void FireClick() override { events.push_back("Click"); }
  void FireDblClick() override { events.push_back("DblClick"); }
  bool CalendarHasFocus() const override { return calendar_open; }
  void CloseCalendar() override {
    calendar_open = false;
    events.push_back("Close");
  }
  void OpenCalendarAt(ui::Point anchor, int corner, int target) override {
    last_anchor = anchor;
    events.push_back("Open corner " + std::to_string(corner) + " target " + std::to_string(target));
  }

  bool force_xp = false;
  bool show_tabs = true;
  bool range_mode = false;
  bool calendar_open = false;
  ui::Point last_anchor;
  std::vector<std::string> events;
};

struct Look {
  const char* name;
  ui::ThemeMode mode;
  bool force_xp;
  bool flat;
  bool combo;
};

enum class State { Normal, Hot, Pressed, Disabled };
inline const char* StateName(State s) {
  switch (s) {
    case State::Normal: return "normal";
    case State::Hot: return "hot";
    case State::Pressed: return "pressed";
    case State::Disabled: return "disabled";
  }
  return "";
}

// Sets the process's theme mode and loads the control's binding again for it.
class LookMode {
 public:
  explicit LookMode(ui::ThemeMode mode) : scoped_(mode) { CThemeApi::Get().Load(); }

 private:
  struct ReloadAtEnd {
    ~ReloadAtEnd() { CThemeApi::Get().Load(); }
  } reload_;  // after the mode is back
  ui::ScopedThemeMode scoped_;
};

class ButtonScene {
 public:
  static constexpr ui::Rect kButtonRect = ui::Rect::FromSize(10, 6, 18, 20);

  explicit ButtonScene(const Look& look) : mode_(look.mode), button_(owner_) {
    owner_.force_xp = look.force_xp;
    host_.Create(nullptr, ui::Rect(0, 0, 40, 32), 0, ui::WS_VISIBLE);
    host_.SetBackgroundColor(ui::RGB(255, 255, 255));
    host_.show();
    QApplication::setActiveWindow(&host_);
    (void)QTest::qWaitForWindowExposed(&host_);
    button_.CreateButton(&host_, kButtonRect, look.combo, look.flat);
    Park();
  }

  // A press left standing would stay in the pointer's state for the next scene.
  ~ButtonScene() {
    if (pressed_) Release();
  }

  CCalendarButton& Button() { return button_; }
  RecordingOwner& Owner() { return owner_; }
  ui::Window& Host() { return host_; }

  // The pointer to a place of the host away from the button.
  void Park() { MoveTo(QPoint(2, 2)); }
  // The pointer to a point of the button (client coordinates).
  void MoveOnButton(QPoint p = QPoint(9, 10)) { MoveTo(button_.mapTo(&host_, p)); }
  void MoveTo(QPoint host_point) {
    QCursor::setPos(host_.mapToGlobal(host_point));
    QApplication::processEvents();
  }
  void Press() {
    pressed_ = true;
    QTest::mousePress(&button_, Qt::LeftButton, {}, QPoint(9, 10));
  }
  void Release() {
    pressed_ = false;
    QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(9, 10));
  }

  void Enter(State state) {
    switch (state) {
      case State::Normal:
        MoveOnButton();
        Park();
        break;
      case State::Hot: MoveOnButton(); break;
      case State::Pressed:
        MoveOnButton();
        Press();
        break;
      case State::Disabled: button_.EnableWindow(false); break;
    }
    QApplication::processEvents();
  }

  // What the button shows now, in its client coordinates.
  QImage Shot() { return button_.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QImage HostShot() { return host_.grab().toImage().convertToFormat(QImage::Format_RGB32); }

 private:
  LookMode mode_;
  RecordingOwner owner_;
  ui::Window host_;
  CCalendarButton button_;
  bool pressed_ = false;
};

}  // namespace look_scene
