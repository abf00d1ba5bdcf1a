// What the window thread has seen of the keyboard and the focus, recorded by one application
// event filter before any window handles an event.
#pragma once

#include <QWidget>

namespace ui::detail {

// Installs the filter on the application (once; again after a new application object).
void EnsureInputTracker();
// The widget that had the focus before the one now receiving a focus-in event.
QWidget* PreviousFocus();

// While a window hands the default of a message to its inner widget, the tracker does not
// count the event again.
class ForwardingScope {
 public:
  ForwardingScope();
  ~ForwardingScope();
  ForwardingScope(const ForwardingScope&) = delete;
  ForwardingScope& operator=(const ForwardingScope&) = delete;
};

}  // namespace ui::detail
