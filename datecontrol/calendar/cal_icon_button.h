// CCalIconButton: an icon button that its owner window draws and hit-tests itself (the
// calendar's month arrows, clear button and grip, the pick lists' arrows).
#pragma once

#include <optional>

#include "ui/bitmap.h"
#include "ui/cursor.h"
#include "ui/dc.h"
#include "ui/region.h"
#include "ui/window.h"

class CCalIconButton {
 public:
  // The hit region starts as the button's rectangle.
  CCalIconButton(ui::Window* owner, int normalIcon, int hoverIcon, int x, int y, int width, int height,
                 std::optional<ui::Cursor> cursor = std::nullopt);

  void SetHitRegion(const ui::Region& region) { m_region = region; }
  const ui::Region& HitRegion() const { return m_region; }
  // Moves the button and its hit region.
  void MoveTo(int x, int y);
  void Offset(int dx, int dy) { MoveTo(m_x + dx, m_y + dy); }

  void Draw(ui::DC& dc) const;
  // Inside the hit region: hover on (repainting the button when it changes), the cursor set,
  // true. Outside: hover off (repainted when it changes), false.
  bool TrackHover(ui::Point p);
  // Inside the hit region (and then the cursor is set).
  bool HitTest(ui::Point p) const;
  void ClearHover() { m_hover = false; }

  bool IsHover() const { return m_hover; }
  ui::Rect GetRect() const { return ui::Rect::FromSize(m_x, m_y, m_width, m_height); }

 private:
  ui::Window* m_owner;
  int m_normalIcon, m_hoverIcon;
  int m_x, m_y, m_width, m_height;
  bool m_hover = false;
  std::optional<ui::Cursor> m_cursor;
  ui::Region m_region;
};
