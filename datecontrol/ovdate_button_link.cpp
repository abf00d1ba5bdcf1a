#include "ovdate_button_link.h"

#include "ui/window.h"

bool CCalendarButtonWindowLink::CreateButtonWindow(ui::Window* parent, bool comboStyle, bool flat) {
    // An empty rectangle first: the layout pass moves the button where it belongs.
    return m_button.CreateButton(parent, ui::Rect(0, 0, 0, 0), comboStyle, flat);
}

void CCalendarButtonWindowLink::DestroyWindow() {
    if (m_button.IsWindow()) m_button.DestroyWindow();
    m_button.setParent(nullptr);
}

void CCalendarButtonWindowLink::PlaceButton(const ui::Rect& rect, const ui::Font* font) {
    if (!HasWindow()) return;
    // An equal font would repaint the button for nothing, and a repaint asks for a layout pass.
    if (font && !(m_button.GetFont() == *font)) m_button.SetFont(*font, true);
    const ui::Rect now = m_button.GetParent() ? m_button.GetParent()->ScreenToClient(m_button.GetWindowRect())
                                              : m_button.GetWindowRect();
    if (!(now == rect)) m_button.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), 0);
    else m_button.raise();
    if (!m_button.IsWindowVisible()) m_button.ShowWindow(ui::SW_SHOW);
}
