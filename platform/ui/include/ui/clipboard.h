// The clipboard's text.
#pragma once

#include <string>

namespace ui {

// Empties the clipboard and puts the text on it.
void SetClipboardText(const std::string& text);
// The clipboard's text; "" when it holds none.
std::string GetClipboardText();

}  // namespace ui
