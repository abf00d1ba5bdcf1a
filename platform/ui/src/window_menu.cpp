// The default handling of the menu messages of a window (see window.h).
#include "ui/menu_owner.h"
#include "ui/window.h"

namespace ui {

void Window::OnInitMenu(Menu&) {}
void Window::OnInitMenuPopup(Menu&, unsigned, bool) {}
void Window::OnMeasureItem(int, MeasureItemStruct&) {}
void Window::OnDrawItem(int, DrawItemStruct&) {}
std::uint32_t Window::OnMenuChar(std::uint32_t, unsigned, Menu&) { return MakeMenuCharAnswer(MNC_IGNORE, 0); }

}  // namespace ui
