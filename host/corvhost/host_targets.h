// Where corvhost's mouse, key and snapshot commands go: the control's window, the pop-up it
// has open (a calendar, a list), or the open property page; and the items inside a target,
// found by their window ID or caption as a dialog's items carry them.
#pragma once

#include <string>

class QImage;
class QWidget;

namespace corvhost {

enum class Target { Control, Popup, Page };

// The topmost shown pop-up owned by a window under the container (a frameless tool or popup
// top level; tooltips do not count), or null.
QWidget* open_popup(QWidget& container);
// The container with every open pop-up drawn over it where it lies on the screen, on a canvas
// that holds them all (white where nothing is); a pop-up shows only inside its shape.
QImage compose_with_popups(QWidget& container);
// A pop-up as it shows, inside its shape (outside it transparent).
QImage popup_picture(QWidget& popup);
// The item of `root` with the window ID (a number) or caption (a quoted text, "&" ignored);
// throws std::invalid_argument when there is none.
QWidget& find_item(QWidget& root, const std::string& word);
// A left click at the middle of a widget, sent the window system's way.
void click_middle(QWidget& widget);
// Checks (1) or clears (0) the check box item: clicked when it is not as asked.
void check_item(QWidget& item, bool checked);
// Selects the row of a list or combo box item whose text (first column) is `text`, by a click.
void select_item(QWidget& item, const std::string& text);

}  // namespace corvhost
