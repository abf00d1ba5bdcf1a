// The calendar answering real mouse and key events: single and range targets, Shift, drags,
// double click, footer, clear, arrows with their repeat, the grip, tips, Esc, Enter, scrolling,
// the 1601 and 9999 limits, focus loss and a refused request-edit.
#include "calendar_fixture.h"

#include <QCursor>

#include "ui/work_area.h"

using Interaction = CalendarFixture;

namespace {
// Builds a plain QDate for the calendar's cells and shown months. Values written to the control
// are checked through DateOf doubles instead.
QDate D(int y, int m, int d) { return QDate(y, m, d); }
}  // namespace

// The start date carries 9:30. The check below the existing comment shows that a click replaces
// only the day and keeps that time.
TEST_F(Interaction, SingleModeClickWritesTheDayAndCloses) {
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(2026, 3, 2, 9, 30)}));
  Open(CovCalendar::TargetStart);
  Click(0, D(2026, 3, 19));
  EXPECT_FALSE(Cal().IsOpen());
  // The day chosen, with the time of day the start date had.
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 19, 9, 30));
  EXPECT_EQ(Events("Change"), 1);
  EXPECT_EQ(Events("CloseUp"), 1);
  // Dispid 1 is what a start-target write asks for. The footer test shows an end-target write
  // asking for 2.
  EXPECT_EQ(m_site.requestEdits, (std::vector<automation::DispId>{1}));
  EXPECT_EQ(m_site.changes, (std::vector<automation::DispId>{1}));
}

// Month index 1 is the second view (April). The first plain click only marks a day. The
// Shift-click on an earlier day in the first view still writes the earlier date as the start and
// the later one as the end.
TEST_F(Interaction, RangeClickMarksThenShiftClickWritesInDateOrder) {
  Open(CovCalendar::TargetRange);
  Click(1, D(2026, 4, 9));
  EXPECT_TRUE(Cal().IsOpen());
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_TRUE(CellOf(1, D(2026, 4, 9))->selected);
  Click(0, D(2026, 3, 20), Qt::ShiftModifier);
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 20));
  EXPECT_DOUBLE_EQ(Ctl().EndDateValue(), DateOf(2026, 4, 9));
  EXPECT_EQ(Events("Change"), 1);
}

TEST_F(Interaction, DragsBothWaysWriteTheSameRange) {
  // Runs the same drag forwards and then backwards. Both ends are emptied on each pass, so the
  // first pass's written range cannot satisfy the second pass's checks.
  for (bool backwards : {false, true}) {
    Ctl().SetStartDate(automation::Variant(""));
    Ctl().SetEndDate(automation::Variant(""));
    Open(CovCalendar::TargetRange);
    const QPoint a = CenterOf(CellOf(0, D(2026, 3, 10))->rect);
    const QPoint b = CenterOf(CellOf(0, D(2026, 3, 24))->rect);
    const QPoint from = backwards ? b : a, to = backwards ? a : b;
    QTest::mousePress(&Cal(), Qt::LeftButton, Qt::NoModifier, from);
    // The move is built by hand so that it carries the held left button in its button state, as a
    // drag needs.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Cal().mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Cal(), &move);
    // 17 March lies between 10 and 24 March, so it must be marked mid-drag whichever end the press
    // started from.
    EXPECT_TRUE(CellOf(0, D(2026, 3, 17))->selected) << backwards;
    QTest::mouseRelease(&Cal(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(Cal().IsOpen());
    EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 10)) << backwards;
    EXPECT_DOUBLE_EQ(Ctl().EndDateValue(), DateOf(2026, 3, 24)) << backwards;
  }
}

// In range mode a double click writes the one day as both the start and the end.
TEST_F(Interaction, DoubleClickInRangeModeWritesOneDay) {
  Open(CovCalendar::TargetRange);
  QTest::mouseDClick(&Cal(), Qt::LeftButton, Qt::NoModifier, CenterOf(CellOf(0, D(2026, 3, 12))->rect));
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 12));
  EXPECT_DOUBLE_EQ(Ctl().EndDateValue(), DateOf(2026, 3, 12));
}

TEST_F(Interaction, FooterWritesTodayToTheTarget) {
  Open(CovCalendar::TargetEnd);
  Cal().Render();  // the footer's rectangle is where it was last drawn
  Click(CenterOf(Cal().FooterRect()));
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_DOUBLE_EQ(Ctl().EndDateValue(), DateOf(2026, 3, 7));
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 7));  // init_new's start date is today
  // Only the end's dispid 2 is asked for. The start's matching value was already there before the
  // footer click and was not written.
  EXPECT_EQ(m_site.requestEdits, (std::vector<automation::DispId>{2}));
}

// Both ends have a time of day. Exact EXPECT_EQ against 0.0 shows that clearing leaves no fraction
// behind.
TEST_F(Interaction, ClearWritesExactlyNoDateEvenWithATimeOfDay) {
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(2026, 3, 2, 9, 30)}));
  Ctl().SetEndDate(automation::Variant(automation::Date{DateOf(2026, 3, 9, 18, 0)}));
  Open(CovCalendar::TargetRange);
  Click(CenterOf(Cal().ClearButton().GetRect()));
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_EQ(Ctl().StartDateValue(), 0.0);
  EXPECT_EQ(Ctl().EndDateValue(), 0.0);
  EXPECT_EQ(Events("Change"), 1);
}

// The site refuses every request-edit. The click must then leave the value, the events and the
// change notices untouched, and the pop-up must stay open.
TEST_F(Interaction, RefusedRequestEditWritesNothingAndStaysOpen) {
  m_site.refuseEdits = true;
  const double before = Ctl().StartDateValue();
  Open(CovCalendar::TargetStart);
  Click(0, D(2026, 3, 19));
  EXPECT_TRUE(Cal().IsOpen());
  EXPECT_EQ(Ctl().StartDateValue(), before);
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_TRUE(m_site.changes.empty());
}

TEST_F(Interaction, ArrowsStepAndRepeatWhileHeldAndStopOnRelease) {
  Open(CovCalendar::TargetStart);
  const QPoint next = CenterOf(Cal().Navigator().next.GetRect()) + QPoint(-2, 0);
  QCursor::setPos(Cal().mapToGlobal(next));
  QTest::mousePress(&Cal(), Qt::LeftButton, Qt::NoModifier, next);
  // The press alone steps one month at once, from March to April, before any repeat.
  EXPECT_EQ(Cal().FirstShownMonth(), D(2026, 4, 1));
  ASSERT_TRUE(Cal().IsOpen());
  QTest::qWait(600);  // two repeats at 250 ms
  // EXPECT_GE allows for timer jitter. At least two more steps, to June, must have come during the
  // wait.
  EXPECT_GE(Cal().FirstShownMonth(), D(2026, 6, 1));
  QTest::mouseRelease(&Cal(), Qt::LeftButton, Qt::NoModifier, next);
  const QDate held = Cal().FirstShownMonth();
  QTest::qWait(600);
  // After the release, another 600 ms pass without any step.
  EXPECT_EQ(Cal().FirstShownMonth(), held);
  // The previous arrow, once.
  Click(CenterOf(Cal().Navigator().prev.GetRect()) + QPoint(2, 0));
  // A single click on the previous arrow steps back exactly one month.
  EXPECT_EQ(Cal().FirstShownMonth(), held.addMonths(-1));
}

// Whether anything but the calendar's background (its gradient or its back colour) was drawn
// inside a rectangle of the rendered pop-up.
bool InkInside(CovCalendar& cal, const ui::Rect& r) {
  // Each call renders the pop-up afresh. A pixel counts as ink when its red or green channel falls
  // below 200. The rectangle is half-open, so its right and bottom edges are not tested.
  const QImage image = cal.Render().image();
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < 200 || c.green() < 200) return true;
    }
  }
  return false;
}

TEST_F(Interaction, StepsStopAtJanuary1601AndDecember9999) {
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(1601, 1, 15)}));
  Open(CovCalendar::TargetStart);
  Click(CenterOf(Cal().Navigator().prev.GetRect()) + QPoint(2, 0));
  EXPECT_EQ(Cal().FirstShownMonth(), D(1601, 1, 1));
  // The grayed days of December 1600 before it are neither drawn nor taken.
  const CCalendarDay* before = CellOf(0, D(1600, 12, 31));
  ASSERT_NE(before, nullptr);
  EXPECT_FALSE(before->inRange);
  EXPECT_FALSE(InkInside(Cal(), before->rect));
  Click(CenterOf(before->rect));
  EXPECT_TRUE(Cal().IsOpen());
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(1601, 1, 15));
  // Nor does a key step the day there.
  for (int i = 0; i < 20; ++i) Key(Qt::Key_Left);
  EXPECT_EQ(automation::to_qdate(*Cal().Anchor()), D(1601, 1, 1));
  Cal().Close();
  // A date before 1601 opens on January 1601.
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(1500, 6, 1)}));
  Open(CovCalendar::TargetStart);
  EXPECT_EQ(Cal().FirstShownMonth(), D(1601, 1, 1));
  Cal().Close();
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(9999, 12, 15)}));
  Open(CovCalendar::TargetStart);
  // With December 9999 shown first, the next arrow does not advance.
  Click(CenterOf(Cal().Navigator().next.GetRect()) + QPoint(-2, 0));
  EXPECT_EQ(Cal().FirstShownMonth(), D(9999, 12, 1));
  // The second view, January of the year 10000, is left empty: no header, no weekday
  // letters, no days, and none of its cells is taken.
  const CCalendarMonth& beyond = *Cal().Months()[1];
  // (The next arrow stands at the right end of its header.)
  EXPECT_FALSE(InkInside(Cal(), ui::Rect(beyond.x, beyond.y, beyond.x + 100, beyond.y + 118)));
  for (const CCalendarDay& cell : beyond.days) EXPECT_FALSE(cell.inRange);
  Click(CenterOf(beyond.days[2].rect));  // a cell of 9999-12-31's week
  EXPECT_TRUE(Cal().IsOpen());
  // The click on the empty view writes nothing and keeps the pop-up open.
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(9999, 12, 15));
  // The first view is drawn with its header.
  const CCalendarMonth& december = *Cal().Months()[0];
  // Unlike the empty view, the December view's header is drawn.
  EXPECT_TRUE(InkInside(Cal(), december.header));
}

// Esc closes with no Change and leaves the end at 11 March. Return in range mode then writes the
// anchor, 10 March, as both ends, firing Change once.
TEST_F(Interaction, EscClosesWithoutWritingEnterWritesTheAnchorAsBothEnds) {
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(2026, 3, 10)}));
  Ctl().SetEndDate(automation::Variant(automation::Date{DateOf(2026, 3, 11)}));
  Open(CovCalendar::TargetRange);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_DOUBLE_EQ(Ctl().EndDateValue(), DateOf(2026, 3, 11));
  Open(CovCalendar::TargetRange);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 10));
  EXPECT_DOUBLE_EQ(Ctl().EndDateValue(), DateOf(2026, 3, 10));
  EXPECT_EQ(Events("Change"), 1);
}

// Starting from 2 March: Right gives 3 March, and Up gives 24 February, which moves the first
// shown month to February. Left and Down then stay inside the shown months, so February stays
// first.
TEST_F(Interaction, ArrowKeysMoveByDayAndWeekAndScroll) {
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(2026, 3, 2)}));
  Open(CovCalendar::TargetStart);
  struct Step { Qt::Key key; QDate anchor, firstShown; };
  for (const Step s : {Step{Qt::Key_Right, D(2026, 3, 3), D(2026, 3, 1)},
                       Step{Qt::Key_Up, D(2026, 2, 24), D(2026, 2, 1)},
                       Step{Qt::Key_Left, D(2026, 2, 23), D(2026, 2, 1)},
                       Step{Qt::Key_Down, D(2026, 3, 2), D(2026, 2, 1)}}) {
    Key(s.key);
    ASSERT_TRUE(Cal().Anchor().has_value());
    EXPECT_EQ(automation::to_qdate(*Cal().Anchor()), s.anchor);
    EXPECT_EQ(Cal().FirstShownMonth(), s.firstShown);
  }
  // Forward: the view moves when the day is more than one month past the first shown.
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Down);  // 6 April
  EXPECT_EQ(Cal().FirstShownMonth(), D(2026, 4, 1));
  Key(Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 4, 6));
}

// Moving the active window and focus elsewhere closes the pop-up. CloseUp fires once, with no
// Change and no write.
TEST_F(Interaction, FocusElsewhereClosesWithoutWriting) {
  QWidget other;
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  const double before = Ctl().StartDateValue();
  Open(CovCalendar::TargetStart);
  ASSERT_TRUE(Cal().HasFocusInside());
  QApplication::setActiveWindow(&other);
  other.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_EQ(Ctl().StartDateValue(), before);
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_EQ(Events("CloseUp"), 1);
}

TEST_F(Interaction, GripNeverShrinksAndSnapsToWholeMonths) {
  Open(CovCalendar::TargetStart);
  const QPoint grip = CenterOf(Cal().Grip()->GetRect());
  auto drag = [&](QPoint by) {
    const QPoint start = CenterOf(Cal().Grip()->GetRect());
    QTest::mousePress(&Cal(), Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + by), Cal().mapToGlobal(QPointF(start + by)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Cal(), &move);
    QTest::mouseRelease(&Cal(), Qt::LeftButton, Qt::NoModifier, start + by);
  };
  (void)grip;
  // Dragging up and left would shrink the pop-up. The size stays at the 239 by 161 it opened with.
  drag({-60, -40});
  EXPECT_EQ(Cal().SizeRect(), (ui::Rect{0, 0, 239, 161}));
  // 100 pixels wider gives 339, still two columns. The second tab's right edge, 338, follows the
  // new width.
  drag({100, 0});  // 339 wide: still two columns
  EXPECT_EQ(Cal().SizeRect().Width(), 339);
  EXPECT_EQ(Cal().Columns(), 2);
  EXPECT_EQ(Cal().Tabs()[1].rect.right, 338);
  // 339 + 15 = 354 wide and 161 + 130 = 291 high fit three columns and two rows, so six months.
  drag({15, 130});  // 354 x 291: three columns, two rows
  EXPECT_EQ(Cal().Columns(), 3);
  EXPECT_EQ(Cal().Rows(), 2);
  EXPECT_EQ(Cal().Months().size(), 6u);
  EXPECT_EQ(Cal().GetClientRect().Width(), 354);
  // Never past the work area.
  drag({5000, 5000});
  const ui::Rect work = ui::GetWorkArea();
  EXPECT_LE(Cal().GetWindowRect().right, work.right);
  EXPECT_LE(Cal().GetWindowRect().bottom, work.bottom);
  // The next opening keeps the size.
  const ui::Rect size = Cal().SizeRect();
  Cal().Close();
  Open(CovCalendar::TargetStart);
  EXPECT_EQ(Cal().GetClientRect(), size);
}

// The entries are split at '|', each a date followed by its description. 11 March's description is
// blank, so hovering over it shows no tip.
TEST_F(Interaction, TipsShowOnlyForNonBlankDescriptions) {
  Ctl().m_specialDays = "2026-03-10 Board meeting|2026-03-11 |";
  Open(CovCalendar::TargetStart);
  auto hover = [&](QDate day) {
    const QPoint p = CenterOf(CellOf(0, day)->rect);
    QTest::mouseMove(&Cal(), p);
  };
  hover(D(2026, 3, 10));
  EXPECT_TRUE(Cal().Tip().IsActive());
  EXPECT_EQ(Cal().Tip().GetText(), "Board meeting");
  hover(D(2026, 3, 11));
  EXPECT_FALSE(Cal().Tip().IsActive());
}
