// The month and year tab through real events: the lists' and quarter row's layouts by column
// count, the preselection at opening (with the 1900 and 2299 ends), month, year and quarter
// picks and what they write for single and range targets, the year used without a selected
// year, the scroll arrows with their 100 ms repeat, the focus rule, the grip, pixel probes.
#include "calendar_fixture.h"

#include <QCursor>

namespace {

QDate D(int y, int m, int d) { return QDate(y, m, d); }

}  // namespace

class PickLists : public CalendarFixture {
 protected:
  // Opens with the start date on the given day and switches to the month and year tab.
  CovCalendar& OpenOnMonthYear(int target, QDate shown = D(2026, 3, 7)) {
    Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(shown.year(), shown.month(), shown.day())}));
    Open(target);
    if (Cal().CurrentTab() != 1) Click(CenterOf(Cal().Tabs()[1].rect) + QPoint(10, 0));
    EXPECT_EQ(Cal().CurrentTab(), 1);
    return Cal();
  }
  // A point of an item in the list widget's coordinates (the client area starts inside the
  // one-pixel border), scrolled into view first.
  QPoint ItemPoint(CPickListBox& list, int index) {
    if (index < list.GetTopIndex() || index >= list.GetTopIndex() + list.ItemsPerPage()) list.SetTopIndex(index);
    return CenterOf(list.GetItemRect(index)) + QPoint(1, 1);
  }
  void ClickItem(CPickListBox& list, int index, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(&list, Qt::LeftButton, mods, ItemPoint(list, index));
  }
  ui::Rect ListRect(CPickListBox& list) { return Cal().ScreenToClient(list.GetWindowRect()); }
  double Start() { return Ctl().StartDateValue(); }
  double End() { return Ctl().EndDateValue(); }
};

TEST_F(PickLists, LayoutsByColumnCount) {
  struct Case {
    int columns, rows;
    ui::Rect month, year;
    int quarterX, spacing;
    bool label;
  };
  // The lists show whole rows of 14 and end near 32 pixels above the calendar's bottom. Made
  // 108 high they are cut to 7 rows, 100 with the border, ending at 132: within 8 pixels of
  // 129 (161 high), so left there. 291 high: moved to end at 259 and cut to 16 rows, at 258.
  for (const Case c : {Case{1, 1, {3, 32, 61, 132}, {62, 32, 120, 132}, 5, 20, false},
                       Case{2, 1, {8, 32, 118, 132}, {124, 32, 234, 132}, 70, 25, true},
                       Case{3, 2, {8, 32, 118, 258}, {124, 32, 234, 258}, 70, 25, true}}) {
    m_calendar.reset();
    Ctl().m_initialMonthColumns = c.columns;
    Ctl().m_initialMonthRows = c.rows;
    OpenOnMonthYear(CovCalendar::TargetRange);
    const int h = Cal().SizeRect().Height();
    EXPECT_EQ(ListRect(Cal().MonthList()), c.month) << c.columns;
    EXPECT_EQ(ListRect(Cal().YearList()), c.year) << c.columns;
    for (CPickListBox* list : {static_cast<CPickListBox*>(&Cal().MonthList()), static_cast<CPickListBox*>(&Cal().YearList())}) {
      const ui::Rect r = ListRect(*list);
      EXPECT_EQ(list->UpArrow().GetRect(), ui::Rect::FromSize(r.left, 23, r.Width(), 9)) << c.columns;
      // Under the list's client area (inside its one-pixel border).
      EXPECT_EQ(list->DownArrow().GetRect(), ui::Rect::FromSize(r.left, r.bottom - 1, r.Width(), 9)) << c.columns;
      EXPECT_TRUE(list->IsWindowVisible());
      // No row is shown in part.
      EXPECT_EQ(list->GetClientRect().Height() % CPickListBox::kItemHeight, 0) << c.columns;
    }
    const CQuarterButtons& q = Cal().Quarters();
    EXPECT_EQ(q.HasLabel(), c.label);
    EXPECT_EQ(q.RowY(), h - 15);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(q.Buttons()[i].GetRect(), ui::Rect::FromSize(c.quarterX + i * c.spacing, h - 12, 17, 9)) << c.columns;
    }
    Cal().Close();
  }
}

TEST_F(PickLists, OpeningPreselectsTheFirstShownMonthAndYear) {
  struct Case {
    QDate shown;
    std::vector<int> month, year;
  };
  for (const Case& c : {Case{D(2006, 3, 15), {2}, {106}}, Case{D(1900, 1, 1), {0}, {0}},
                        Case{D(2299, 12, 31), {11}, {399}}, Case{D(1899, 12, 31), {11}, {}},
                        Case{D(2300, 1, 1), {0}, {}}}) {
    OpenOnMonthYear(CovCalendar::TargetRange, c.shown);
    EXPECT_EQ(Cal().MonthList().GetSelItems(), c.month) << c.shown.toString().toStdString();
    EXPECT_EQ(Cal().YearList().GetSelItems(), c.year) << c.shown.toString().toStdString();
    EXPECT_EQ(Cal().YearList().GetCount(), 400);
    // The selected year is in view.
    if (!c.year.empty()) {
      const int top = Cal().YearList().GetTopIndex();
      EXPECT_LE(top, c.year[0]);
      EXPECT_GT(top + Cal().YearList().ItemsPerPage(), c.year[0]);
    }
    Cal().Close();
  }
  // Closed on the month and year tab, the calendar opens on it again, filled again.
  Ctl().SetStartDate(automation::Variant(automation::Date{DateOf(2011, 8, 2)}));
  Open(CovCalendar::TargetRange);
  EXPECT_EQ(Cal().CurrentTab(), 1);
  EXPECT_EQ(Cal().MonthList().GetSelItems(), std::vector<int>{7});
  EXPECT_EQ(Cal().YearList().GetSelItems(), std::vector<int>{111});
}

TEST_F(PickLists, ShiftClickOnMonthsWritesTheRangeAndCloses) {
  OpenOnMonthYear(CovCalendar::TargetRange, D(2006, 3, 15));
  ClickItem(Cal().MonthList(), 4, Qt::ShiftModifier);  // from March (preselected) to May
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_DOUBLE_EQ(Start(), DateOf(2006, 3, 1));
  EXPECT_DOUBLE_EQ(End(), DateOf(2006, 5, 31));
  EXPECT_EQ(Events("Change"), 1);
  EXPECT_EQ(m_site.requestEdits, (std::vector<automation::DispId>{1, 2}));
}

TEST_F(PickLists, PlainClickOnlySelectsDoubleClickWritesTheMonth) {
  struct Case {
    int year, month;
    QDate first, last;
  };
  // February of a leap year and of a common year.
  for (const Case c : {Case{2024, 2, D(2024, 2, 1), D(2024, 2, 29)}, Case{2023, 2, D(2023, 2, 1), D(2023, 2, 28)},
                       Case{2026, 12, D(2026, 12, 1), D(2026, 12, 31)}}) {
    OpenOnMonthYear(CovCalendar::TargetRange, D(2026, 3, 7));
    ClickItem(Cal().YearList(), c.year - 1900);
    ClickItem(Cal().MonthList(), c.month - 1);
    ASSERT_TRUE(Cal().IsOpen()) << c.year;
    EXPECT_EQ(Cal().YearList().GetSelItems(), std::vector<int>{c.year - 1900});
    EXPECT_EQ(Events("Change"), 0);
    QTest::mouseDClick(&Cal().MonthList(), Qt::LeftButton, Qt::NoModifier, ItemPoint(Cal().MonthList(), c.month - 1));
    EXPECT_FALSE(Cal().IsOpen());
    EXPECT_DOUBLE_EQ(Start(), DateOf(c.first.year(), c.first.month(), c.first.day())) << c.year;
    EXPECT_DOUBLE_EQ(End(), DateOf(c.last.year(), c.last.month(), c.last.day())) << c.year;
    m_events.clear();
  }
}

TEST_F(PickLists, DragOverMonthsWritesAtTheRelease) {
  OpenOnMonthYear(CovCalendar::TargetRange, D(2026, 3, 7));
  CMonthPickList& months = Cal().MonthList();
  const QPoint from = ItemPoint(months, 5), to = ItemPoint(months, 3);  // June back to April
  QTest::mousePress(&months, Qt::LeftButton, Qt::NoModifier, from);
  for (const QPoint p : {ItemPoint(months, 4), to}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), months.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&months, &move);
  }
  EXPECT_TRUE(Cal().IsOpen());
  EXPECT_EQ(months.GetSelItems(), (std::vector<int>{3, 4, 5}));
  QTest::mouseRelease(&months, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_DOUBLE_EQ(Start(), DateOf(2026, 4, 1));
  EXPECT_DOUBLE_EQ(End(), DateOf(2026, 6, 30));
}

TEST_F(PickLists, YearRangesAndSingleTargets) {
  struct Case {
    int target;
    double start, end;  // what the control holds afterwards
  };
  const double start0 = DateOf(2026, 3, 7, 9, 15), end0 = DateOf(2026, 3, 9);
  for (const Case c : {Case{CovCalendar::TargetRange, DateOf(2003, 1, 1, 9, 15), DateOf(2005, 12, 31)},
                       Case{CovCalendar::TargetStart, DateOf(2003, 1, 1, 9, 15), end0},
                       Case{CovCalendar::TargetEnd, start0, DateOf(2005, 12, 31)}}) {
    Ctl().SetStartDate(automation::Variant(automation::Date{start0}));
    Ctl().SetEndDate(automation::Variant(automation::Date{end0}));
    Open(c.target);
    if (Cal().CurrentTab() != 1) Click(CenterOf(Cal().Tabs()[1].rect) + QPoint(10, 0));
    ClickItem(Cal().YearList(), 103);
    EXPECT_TRUE(Cal().IsOpen());
    ClickItem(Cal().YearList(), 105, Qt::ShiftModifier);
    EXPECT_FALSE(Cal().IsOpen()) << c.target;
    // The written day keeps the time of day the control's date had.
    EXPECT_DOUBLE_EQ(Start(), c.start) << c.target;
    EXPECT_DOUBLE_EQ(End(), c.end) << c.target;
  }
  EXPECT_EQ(Events("Change"), 3);
}

TEST_F(PickLists, QuartersOfTheSelectedYear) {
  const QDate quarters[4][2] = {{D(2004, 1, 1), D(2004, 3, 31)},
                                {D(2004, 4, 1), D(2004, 6, 30)},
                                {D(2004, 7, 1), D(2004, 9, 30)},
                                {D(2004, 10, 1), D(2004, 12, 31)}};
  for (int q = 0; q < 4; ++q) {
    OpenOnMonthYear(CovCalendar::TargetRange, D(2026, 3, 7));
    ClickItem(Cal().YearList(), 104);
    // A click beside the buttons does nothing.
    Click(CenterOf(Cal().Quarters().Buttons()[q].GetRect()) + QPoint(0, -8));
    ASSERT_TRUE(Cal().IsOpen());
    Click(CenterOf(Cal().Quarters().Buttons()[q].GetRect()));
    EXPECT_FALSE(Cal().IsOpen()) << q;
    const QDate first = quarters[q][0], last = quarters[q][1];
    EXPECT_DOUBLE_EQ(Start(), DateOf(first.year(), first.month(), first.day())) << q;
    EXPECT_DOUBLE_EQ(End(), DateOf(last.year(), last.month(), last.day())) << q;
  }
  EXPECT_EQ(Events("Change"), 4);
}

TEST_F(PickLists, WithoutASelectedYearPicksUseTheFirstShownYear) {
  // 2300 is past the year list: no year is selected at opening.
  OpenOnMonthYear(CovCalendar::TargetRange, D(2300, 5, 10));
  ASSERT_EQ(Cal().YearList().FirstSelectedYear(), 0);
  Click(CenterOf(Cal().Quarters().Buttons()[1].GetRect()));
  EXPECT_DOUBLE_EQ(Start(), DateOf(2300, 4, 1));
  EXPECT_DOUBLE_EQ(End(), DateOf(2300, 6, 30));
  // Ctrl+click takes the only selected year away; a month pick then uses 2026.
  OpenOnMonthYear(CovCalendar::TargetRange, D(2026, 3, 7));
  ClickItem(Cal().YearList(), 126, Qt::ControlModifier);
  ASSERT_EQ(Cal().YearList().GetSelCount(), 0);
  EXPECT_TRUE(Cal().IsOpen());
  // A double click's first press selects the month; the second writes it.
  ClickItem(Cal().MonthList(), 10);
  QTest::mouseDClick(&Cal().MonthList(), Qt::LeftButton, Qt::NoModifier, ItemPoint(Cal().MonthList(), 10));
  EXPECT_DOUBLE_EQ(Start(), DateOf(2026, 11, 1));
  EXPECT_DOUBLE_EQ(End(), DateOf(2026, 11, 30));
}

TEST_F(PickLists, CtrlClickOnTheOnlySelectionWritesNothing) {
  const double start = Start(), end = End();
  OpenOnMonthYear(CovCalendar::TargetRange, D(2026, 3, 7));
  for (CPickListBox* list : {static_cast<CPickListBox*>(&Cal().MonthList()), static_cast<CPickListBox*>(&Cal().YearList())}) {
    const int only = list->GetSelItems().at(0);
    ClickItem(*list, only, Qt::ControlModifier);
    EXPECT_EQ(list->GetSelCount(), 0);
    EXPECT_TRUE(Cal().IsOpen());
  }
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_TRUE(m_site.requestEdits.empty());
  EXPECT_DOUBLE_EQ(Start(), DateOf(2026, 3, 7));
  (void)start;
  EXPECT_DOUBLE_EQ(End(), end);
}

TEST_F(PickLists, ArrowsScrollAndRepeatWhileHeldAndStopAtTheEnds) {
  OpenOnMonthYear(CovCalendar::TargetRange, D(1900, 1, 1));
  CYearPickList& years = Cal().YearList();
  ASSERT_EQ(years.GetTopIndex(), 0);
  // The up arrow at the first year does nothing.
  Click(CenterOf(years.UpArrow().GetRect()));
  EXPECT_EQ(years.GetTopIndex(), 0);
  const QPoint down = CenterOf(years.DownArrow().GetRect());
  QCursor::setPos(Cal().mapToGlobal(down));
  QTest::mousePress(&Cal(), Qt::LeftButton, Qt::NoModifier, down);
  EXPECT_EQ(years.GetTopIndex(), 1);
  QTest::qWait(350);  // three repeats at 100 ms
  EXPECT_GE(years.GetTopIndex(), 3);
  QTest::mouseRelease(&Cal(), Qt::LeftButton, Qt::NoModifier, down);
  const int held = years.GetTopIndex();
  QTest::qWait(300);
  EXPECT_EQ(years.GetTopIndex(), held);
  EXPECT_EQ(Cal().MonthList().GetTopIndex(), 0);  // the other list did not move
  // At the last year the down arrow stops: 2299 stays in the last row.
  years.SetTopIndex(399);
  const int last = years.GetTopIndex();
  EXPECT_EQ(last, 400 - years.ItemsPerPage());
  Click(down);
  EXPECT_EQ(years.GetTopIndex(), last);
  Click(CenterOf(years.UpArrow().GetRect()));
  EXPECT_EQ(years.GetTopIndex(), last - 1);
  EXPECT_TRUE(Cal().IsOpen());
  EXPECT_EQ(Events("Change"), 0);
}

TEST_F(PickLists, FocusIntoTheListsKeepsTheCalendarElsewhereClosesIt) {
  QWidget other;
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  OpenOnMonthYear(CovCalendar::TargetRange, D(2026, 3, 7));
  ClickItem(Cal().MonthList(), 5);
  EXPECT_TRUE(Cal().MonthList().HasFocus());
  ASSERT_TRUE(Cal().IsOpen());
  EXPECT_TRUE(Cal().HasFocusInside());
  ClickItem(Cal().YearList(), 127);
  EXPECT_TRUE(Cal().YearList().HasFocus());
  ASSERT_TRUE(Cal().IsOpen());
  // Back to the day tab: the focus returns to the calendar, which stays open.
  Click(CenterOf(Cal().Tabs()[0].rect) + QPoint(-10, 0));
  EXPECT_EQ(Cal().CurrentTab(), 0);
  EXPECT_TRUE(Cal().IsOpen());
  EXPECT_FALSE(Cal().MonthList().IsWindowVisible());
  Click(CenterOf(Cal().Tabs()[1].rect) + QPoint(10, 0));
  ClickItem(Cal().MonthList(), 6);
  const double before = Start();
  QApplication::setActiveWindow(&other);
  other.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(Cal().IsOpen());
  EXPECT_EQ(Start(), before);
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_EQ(Events("CloseUp"), 1);
}

TEST_F(PickLists, GripToTwoColumnsMovesTheQuartersNotTheLists) {
  Ctl().m_initialMonthColumns = 1;
  OpenOnMonthYear(CovCalendar::TargetRange, D(2026, 3, 7));
  ASSERT_FALSE(Cal().Quarters().HasLabel());
  const QPoint start = CenterOf(Cal().Grip()->GetRect());
  const QPoint to = start + QPoint(117, 20);
  QTest::mousePress(&Cal(), Qt::LeftButton, Qt::NoModifier, start);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), Cal().mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&Cal(), &move);
  QTest::mouseRelease(&Cal(), Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_EQ(Cal().Columns(), 2);
  const int h = Cal().SizeRect().Height();
  EXPECT_EQ(h, 181);
  EXPECT_TRUE(Cal().Quarters().HasLabel());
  EXPECT_EQ(Cal().Quarters().Buttons()[0].GetRect(), ui::Rect::FromSize(70, h - 12, 17, 9));
  // The lists keep the narrow layout; 20 pixels more height moves their bottom towards 149,
  // cut to 8 whole rows.
  EXPECT_EQ(ListRect(Cal().MonthList()), (ui::Rect{3, 32, 61, 146}));
  EXPECT_EQ(ListRect(Cal().YearList()), (ui::Rect{62, 32, 120, 146}));
  EXPECT_EQ(Cal().YearList().DownArrow().GetRect().top, 145);
}

TEST_F(PickLists, PixelsOfTheDrawnLists) {
  const ui::COLORREF highlight = ui::RGB(255, 200, 0), back = ui::RGB(230, 255, 230);
  for (const int columns : {1, 2}) {
    m_calendar.reset();
    Ctl().m_initialMonthColumns = columns;
    Ctl().m_calendarXPStyle = false;
    Cal().SetHighlightColor(highlight);
    Cal().SetBackColor(back);
    OpenOnMonthYear(CovCalendar::TargetRange, D(2026, 3, 7));
    const ui::Bitmap picture = Cal().Render();
    CMonthPickList& months = Cal().MonthList();
    const ui::Rect list = ListRect(months);
    // An item's left edge (no text there): March is selected, April is not.
    auto itemPixel = [&](int index) {
      const ui::Rect r = months.GetItemRect(index);
      return picture.GetPixel(list.left + 1 + r.left + 1, list.top + 1 + r.top + 2);
    };
    EXPECT_EQ(itemPixel(2), highlight) << columns;
    EXPECT_EQ(itemPixel(3), back) << columns;
    // The item text in the fore colour somewhere in March's row.
    const ui::COLORREF fore = Cal().Colors().fore;
    const ui::Rect march = months.GetItemRect(2).Offset(list.left + 1, list.top + 1);
    bool text = false;
    for (int y = march.top; y < march.bottom; ++y) {
      for (int x = march.left; x < march.right; ++x) text |= picture.GetPixel(x, y) == fore;
    }
    EXPECT_TRUE(text) << columns;
    // The quarter label only with two columns: dark pixels left of the first button.
    const int rowY = Cal().Quarters().RowY();
    bool label = false;
    for (int y = rowY; y < rowY + 12; ++y) {
      for (int x = 8; x < 60; ++x) label |= picture.GetPixel(x, y) == fore;
    }
    EXPECT_EQ(label, columns > 1);
    // The up arrow is drawn over its rectangle: its frame is not the back colour.
    const ui::Rect up = months.UpArrow().GetRect();
    EXPECT_NE(picture.GetPixel(up.left, up.top + 4), back);
    Cal().Close();
  }
}
