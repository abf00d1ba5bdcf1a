// Sizes, layout, placement by corner and the work-area clamp, the window's shape, and one
// DropDown and CloseUp per opening.
#include "calendar_fixture.h"

#include "ui/work_area.h"

using Geometry = CalendarFixture;

// The size is 117 per column plus 5 and 130 per row plus 31; for 3 x 2 that gives 3*117+5 = 356
// and 2*130+31 = 291.
TEST_F(Geometry, SizesFollowTheInitialGridAndAreTheMinimum) {
  struct Case { int columns, rows, width, height; };
  for (const Case c : {Case{2, 1, 239, 161}, Case{1, 1, 122, 161}, Case{3, 2, 356, 291}}) {
    Ctl().m_initialMonthColumns = c.columns;
    Ctl().m_initialMonthRows = c.rows;
    CovCalendar cal(Ctl());
    EXPECT_EQ(cal.SizeRect(), (ui::Rect{0, 0, c.width, c.height})) << c.columns << "x" << c.rows;
    EXPECT_EQ(cal.MinimumSize(), cal.SizeRect());
    EXPECT_EQ(int(cal.Months().size()), c.columns * c.rows);
  }
}

TEST_F(Geometry, LayoutOfTabsViewsCellsArrowsAndButtons) {
  CovCalendar& cal = Cal();
  ASSERT_EQ(cal.Tabs().size(), 2u);
  EXPECT_EQ(cal.Tabs()[0].rect, (ui::Rect{131, 0, 171, 13}));
  EXPECT_EQ(cal.Tabs()[1].rect, (ui::Rect{166, 0, 238, 13}));
  EXPECT_EQ(cal.Tabs()[0].caption, "Day");
  const CCalendarMonth& first = *cal.Months()[0];
  const CCalendarMonth& second = *cal.Months()[1];
  EXPECT_EQ(first.header, (ui::Rect{5, 19, 117, 36}));
  EXPECT_EQ(second.header, (ui::Rect{122, 19, 234, 36}));
  // Week 1, column 0 and week 6, column 6.
  EXPECT_EQ(first.days[0].rect, (ui::Rect{5, 53, 21, 67}));
  // Cells are 16 wide and 14 high, so week 6, column 6 starts at 5+6*16 = 101 and 53+5*14 = 123.
  EXPECT_EQ(first.days[41].rect, (ui::Rect{101, 123, 117, 137}));
  EXPECT_EQ(cal.Navigator().prev.GetRect(), (ui::Rect{5, 20, 14, 31}));
  EXPECT_EQ(cal.Navigator().next.GetRect(), (ui::Rect{226, 20, 235, 31}));
  // Triangular hit regions: the tip of the previous arrow takes no click at its top corner.
  EXPECT_TRUE(cal.Navigator().prev.HitRegion().Contains({12, 25}));
  // The point near the top corner lies inside the arrow's rectangle but outside its triangle.
  EXPECT_FALSE(cal.Navigator().prev.HitRegion().Contains({6, 21}));
  EXPECT_EQ(cal.ClearButton().GetRect(), (ui::Rect{2, 146, 15, 159}));

  Open(CovCalendar::TargetStart);
  ASSERT_NE(cal.Grip(), nullptr);
  EXPECT_EQ(cal.Grip()->GetRect(), (ui::Rect{228, 150, 237, 159}));
}

TEST_F(Geometry, NoTabsWithoutShowTabs) {
  Ctl().m_showTabs = false;
  CovCalendar cal(Ctl());
  EXPECT_TRUE(cal.Tabs().empty());
  // The band above y 13 is outside the window.
  const ui::Region shape = cal.WindowRegion({0, 0, 239, 161});
  EXPECT_FALSE(shape.Contains({200, 5}));
  EXPECT_TRUE(shape.Contains({200, 13}));
}

TEST_F(Geometry, ShapeIsTheBodyAndThePolygonAroundTheTabs) {
  const ui::Region shape = Cal().WindowRegion({0, 0, 239, 161});
  struct Case { ui::Point p; bool inside; };
  // The cases probe both sides of the tab outline: left of the first tab (130 and 5) is outside,
  // while the body's corners and the inner tab points are inside.
  for (const Case c : {Case{{5, 5}, false}, Case{{131, 12}, true}, Case{{131, 1}, false}, Case{{150, 1}, true},
                       Case{{239 - 2, 8}, true}, Case{{130, 8}, false}, Case{{0, 13}, true}, Case{{238, 160}, true}}) {
    EXPECT_EQ(shape.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
}

TEST_F(Geometry, CornersPlaceTheSizeRectangle) {
  const ui::Rect size{0, 0, 239, 161};
  struct Case { int corner; ui::Rect expected; };
  // Corner 0 puts the top-left at the point, 1 the top-right, 2 the bottom-right and 3 the
  // bottom-left; for 1, the left edge is 300-239 = 61.
  for (const Case c : {Case{0, {300, 200, 539, 361}}, Case{1, {61, 200, 300, 361}}, Case{2, {61, 39, 300, 200}},
                       Case{3, {300, 39, 539, 200}}}) {
    EXPECT_EQ(CovCalendar::PlaceByCorner(size, 300, 200, c.corner), c.expected) << c.corner;
  }
}

// Trace of the last case: right 1000 shifts by -200, bottom 700 by -100, then left -210 and top
// -110 shift back to 0, giving {0, 0, 1010, 710}.
TEST_F(Geometry, ClampTestsRightBottomLeftTopInThatOrder) {
  const ui::Rect work{0, 0, 800, 600};
  struct Case { ui::Rect placed, expected; };
  for (const Case c : {
           Case{{700, 500, 939, 661}, {561, 439, 800, 600}},    // beyond right and bottom
           Case{{-50, -20, 189, 141}, {0, 0, 239, 161}},        // beyond left and top
           Case{{100, 100, 339, 261}, {100, 100, 339, 261}},    // inside
           Case{{-10, -10, 1000, 700}, {0, 0, 1010, 710}},      // larger: the top-left stays inside
       }) {
    EXPECT_EQ(CovCalendar::ClampToWorkArea(c.placed, work), c.expected);
  }
}

TEST_F(Geometry, ALargeFirstGridIsCutToTheMonthsThatFitTheWorkArea) {
  const ui::Rect work = ui::GetWorkArea();
  // These are the sizing rules solved for the counts; a 1920 x 1040 work area gives 1915/117 = 16
  // columns and 1009/130 = 7 rows.
  const int fitColumns = (work.Width() - 5) / 117, fitRows = (work.Height() - 31) / 130;
  ASSERT_GE(fitColumns, 2);
  ASSERT_GE(fitRows, 2);
  struct Case { std::int32_t columns, rows; int shownColumns, shownRows; };
  for (const Case c : {Case{150, 150, fitColumns, fitRows}, Case{2147483647, 2147483647, fitColumns, fitRows},
                       Case{2147483647, 1, fitColumns, 1}, Case{2, 2, 2, 2}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    // The calendar is rebuilt each time, since its grid comes from the properties read when it is
    // constructed.
    m_calendar.reset();
    Ctl().put("InitialMonthColumns", automation::Variant(c.columns));
    Ctl().put("InitialMonthRows", automation::Variant(c.rows));
    Open(CovCalendar::TargetStart);
    EXPECT_EQ(Cal().Columns(), c.shownColumns);
    EXPECT_EQ(Cal().Rows(), c.shownRows);
    EXPECT_EQ(int(Cal().Months().size()), c.shownColumns * c.shownRows);
    EXPECT_EQ(Cal().SizeRect(), (ui::Rect{0, 0, c.shownColumns * 117 + 5, c.shownRows * 130 + 31}));
    EXPECT_EQ(Cal().MinimumSize(), Cal().SizeRect());
    // Inside the work area, as the grip keeps it.
    const ui::Rect placed = Cal().GetWindowRect();
    EXPECT_GE(placed.left, work.left);
    EXPECT_GE(placed.top, work.top);
    EXPECT_LE(placed.right, work.right);
    EXPECT_LE(placed.bottom, work.bottom);
    Cal().Close();
  }
}

TEST_F(Geometry, DropButtonAtTheBottomRightOpensInsideTheWorkArea) {
  const ui::Rect work = ui::GetWorkArea();
  // Anchored top-right just above the work area's bottom, the window would run 159 below it; the
  // clamp lifts it until its bottom equals work.bottom, with the right edge unchanged.
  Cal().OpenAt(work.right - 3, work.bottom - 2, CovCalendar::AnchorTopRight, CovCalendar::TargetStart);
  ASSERT_TRUE(Cal().IsOpen());
  const ui::Rect placed = Cal().GetWindowRect();
  EXPECT_EQ(placed, (ui::Rect{work.right - 3 - 239, work.bottom - 161, work.right - 3, work.bottom}));
}

TEST_F(Geometry, EachOpeningMakesAWindowWithOneDropDownAndOneCloseUp) {
  for (int i = 1; i <= 2; ++i) {
    Open(CovCalendar::TargetStart);
    EXPECT_TRUE(Cal().IsOpen());
    EXPECT_EQ(Events("DropDown"), i);
    EXPECT_EQ(Cal().windowTitle().toStdString(), "ovCalendar");
    Cal().Close();
    EXPECT_FALSE(Cal().IsOpen());
    EXPECT_EQ(Events("CloseUp"), i);
  }
}

TEST_F(Geometry, FooterUsesLongDateForSeveralColumnsAndShortForOne) {
  Open(CovCalendar::TargetStart);
  EXPECT_EQ(Cal().FooterText(), "Today:  Saturday, March 7, 2026");
  // The footer format is fixed when the calendar is built, so it is reset before reopening with
  // one column.
  Ctl().m_initialMonthColumns = 1;
  m_calendar.reset();
  Open(CovCalendar::TargetStart);
  EXPECT_EQ(Cal().FooterText(), "Today:  3/7/26");
}
