// Conversions between the layer's values and Qt's, for the layer itself and for code that
// mixes the two (a host placing a control in a Qt window).
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>

#include "ui/color.h"
#include "ui/drawing_tools.h"
#include "ui/geometry.h"

namespace ui {

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())); }
inline QPoint ToQPoint(Point p) { return {p.x, p.y}; }
inline Point FromQPoint(const QPoint& p) { return {p.x(), p.y()}; }
inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline Rect FromQRect(const QRect& r) { return Rect::FromSize(r.x(), r.y(), r.width(), r.height()); }
inline QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string FromQString(const QString& s) { return s.toStdString(); }

// The Qt font for a layer font (with the face substitutions described in drawing_tools.h).
QFont ToQFont(const Font& f);

}  // namespace ui

#include <Qt>
#include <utility>

#include "ui/cursor.h"

namespace ui {

// The virtual-key code of a Qt key (with the keypad modifier telling keypad keys apart); 0 when
// the key has none (a character without a key of its own).
std::uint32_t VirtualKeyFromQt(int qt_key, Qt::KeyboardModifiers modifiers);
// The Qt key for a virtual-key code, with Qt::KeypadModifier for keypad keys; Qt::Key_unknown
// when there is none.
std::pair<int, Qt::KeyboardModifiers> QtKeyFromVirtualKey(std::uint32_t virtual_key);

Qt::CursorShape ToQtCursor(Cursor c);

}  // namespace ui
