/*
 * WaitCursor pushes Qt's wait cursor as an override for its lifetime and pops it again in its
 * destructor. GetOverrideCursor reports only Wait or Arrow.
 */
#include "ui/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

Cursor GetOverrideCursor() {
  const QCursor* c = QGuiApplication::overrideCursor();
  if (!c) return Cursor::Arrow;
  return c->shape() == Qt::WaitCursor ? Cursor::Wait : Cursor::Arrow;
}

}  // namespace ui
