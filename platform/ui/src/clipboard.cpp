/*
 * Reads and writes plain text on the system clipboard through Qt, converting between std::string
 * and QString.
 */
#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "ui/qt_bridge.h"

namespace ui {

void SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

std::string GetClipboardText() { return FromQString(QGuiApplication::clipboard()->text()); }

}  // namespace ui
