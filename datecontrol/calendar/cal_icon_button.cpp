/*
 * Draws one of two calendar icons in the button's rectangle, the hover icon while the pointer is
 * inside the hit region, and reports hits for its owner window. TrackHover changes the hover state
 * and has the owner repaint the button only when that state changes; HitTest only tests and sets
 * the cursor. The hit region can differ from the drawn rectangle, and MoveTo shifts both together.
 */
#include "cal_icon_button.h"

#include "calendar_icons.h"

CCalIconButton::CCalIconButton(ui::Window* owner, int normalIcon, int hoverIcon, int x, int y, int width,
                               int height, std::optional<ui::Cursor> cursor)
    : m_owner(owner), m_normalIcon(normalIcon), m_hoverIcon(hoverIcon), m_x(x), m_y(y), m_width(width),
      m_height(height), m_cursor(cursor), m_region(ui::Rect::FromSize(x, y, width, height)) {}

void CCalIconButton::MoveTo(int x, int y) {
  // Shifts the region by the move, so a region set through SetHitRegion keeps its place on the
  // button: a move from (5, 20) to (10, 20) shifts it 5 to the right.
  m_region.Offset(x - m_x, y - m_y);
  m_x = x;
  m_y = y;
}

void CCalIconButton::Draw(ui::DC& dc) const {
  dc.DrawIcon(m_x, m_y, calendar_icons::Icon(m_hover ? m_hoverIcon : m_normalIcon), m_width, m_height);
}

bool CCalIconButton::TrackHover(ui::Point p) {
  const bool inside = m_region.Contains(p);
  if (inside != m_hover) {
    m_hover = inside;
    // Repaints only the button's rectangle, without erasing, and only while the owner has a live
    // window.
    if (m_owner && m_owner->IsWindow()) m_owner->InvalidateRect(GetRect(), false);
  }
  if (inside && m_cursor && m_owner) m_owner->SetCursor(*m_cursor);
  return inside;
}

bool CCalIconButton::HitTest(ui::Point p) const {
  const bool inside = m_region.Contains(p);
  if (inside && m_cursor && m_owner) m_owner->SetCursor(*m_cursor);
  return inside;
}
