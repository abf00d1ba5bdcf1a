// Widget objects for the property calls: "@screen('@current')!@widget('@current')", or a
// screen or widget named instead of '@current'. An object id stays meaningful while its window
// is open: it is the window handle and the widget's place on the screen.
#pragma once

#include <string>

namespace runtime::detail {

// The object id, or -1 when the text names no open screen's widget.
int widget_object_id(const std::string& object);
// memo1..memo9 of the widget as the screen file gives them; null when not given.
char* widget_property(int object, int property);

}  // namespace runtime::detail
