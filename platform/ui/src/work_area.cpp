/*
 * Returns the primary screen's available area from Qt as a Rect, or an empty Rect when Qt reports
 * no screen.
 */
#include "ui/work_area.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

Rect GetWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect g = screen->availableGeometry();
  return Rect::FromSize(g.x(), g.y(), g.width(), g.height());
}

}  // namespace ui
