// Small helpers shared by the window tests.
#pragma once

#include <QApplication>
#include <QTest>
#include <sstream>
#include <string>
#include <vector>

#include "ui/keys.h"
#include "ui/window.h"

namespace ui::testing {

// A top-level window shown and active, so that focus changes really happen.
inline void ShowActive(Window& w, int cx = 300, int cy = 200) {
  if (!w.IsWindow()) w.Create(nullptr, Rect(0, 0, cx, cy), 0, WS_VISIBLE);
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

inline std::string Flags(std::uint32_t f) {
  std::string s;
  auto add = [&](std::uint32_t bit, const char* name) {
    if (f & bit) s += (s.empty() ? "" : "|") + std::string(name);
  };
  add(MK_LBUTTON, "L");
  add(MK_RBUTTON, "R");
  add(MK_MBUTTON, "M");
  add(MK_SHIFT, "SHIFT");
  add(MK_CONTROL, "CTRL");
  return s.empty() ? "0" : s;
}

inline std::string At(Point p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// Gives every queued call and event a chance to run.
inline void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace ui::testing
