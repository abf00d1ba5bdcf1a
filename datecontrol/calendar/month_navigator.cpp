/*
 * Places the previous-month and next-month arrows above the month grid, each with a triangular hit
 * region that matches its drawn triangle, so the icon's transparent corners do not react. Layout
 * must run again when the number of month columns changes, because the next arrow sits at the
 * right edge of the last column.
 */
#include "month_navigator.h"

#include <array>

#include "calendar_icons.h"

using namespace calendar_icons;

CMonthNavigator::CMonthNavigator(ui::Window* owner)
    : prev(owner, kPrevArrow, kPrevArrowHover, 5, 20, 9, 11), next(owner, kNextArrow, kNextArrowHover, 0, 20, 9, 11) {
  Layout(2);
}

void CMonthNavigator::Layout(int columns) {
  prev.MoveTo(5, 20);
  const std::array<ui::Point, 3> left{{{5, 25}, {14, 20}, {14, 31}}};
  prev.SetHitRegion(ui::Region::FromPolygon(left));
  // 2 columns put the next arrow at x = 226; 1 column puts it at x = 109.
  const int x = columns * 117 - 8;
  next.MoveTo(x, 20);
  const std::array<ui::Point, 3> right{{{x, 20}, {x, 31}, {x + 9, 25}}};
  next.SetHitRegion(ui::Region::FromPolygon(right));
}

void CMonthNavigator::Draw(ui::DC& dc) const {
  prev.Draw(dc);
  next.Draw(dc);
}

ui::Rect CMonthNavigator::Strip() const {
  // With 2 columns this gives {14, 18, 226, 33}: from the right edge of the previous arrow to the
  // left edge of the next.
  return {prev.GetRect().right, prev.GetRect().top - 2, next.GetRect().left, prev.GetRect().bottom + 2};
}
