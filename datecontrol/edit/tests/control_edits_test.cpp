// The control's own edits, installed by the edit library and placed by the control's layout
// pass, driven by real keys and clicks: typing a whole date, stepping, paste, Delete, Tab and
// Enter through the edits, one Click per press, the check box, range mode's two edits, the
// host's request-edit answer and Validate.
#include "control_edits_fixture.h"

#include <QLineEdit>


#include "ui/clipboard.h"

using automation::Variant;

namespace {

ui::Rect InParent(const ui::Window& w) { return w.GetParent()->ScreenToClient(w.GetWindowRect()); }

TEST_F(ControlEditsFixture, TheLayoutPassMakesAndPlacesTheInstalledEdits) {
  Show(200, 60, CovDateCtrl::dtcDateRange);
  ASSERT_TRUE(StartEdit() && EndEdit());
  ASSERT_TRUE(StartEdit()->IsWindow() && EndEdit()->IsWindow());
  EXPECT_EQ(StartEdit()->GetDlgCtrlID(), 1);
  EXPECT_EQ(EndEdit()->GetDlgCtrlID(), 2);
  EXPECT_EQ(Text(StartEdit()), "3/7/26");  // today, in the user's short date
  // Each edit half the height, the end edit below the spacing, both left of the button.
  const ui::Rect start = InParent(*StartEdit());
  const ui::Rect end = InParent(*EndEdit());
  EXPECT_EQ(start, ui::Rect(0, 0, 200 - Ctl().ButtonWidth() - 3, 28));
  EXPECT_EQ(end, ui::Rect(0, 31, 200 - Ctl().ButtonWidth() - 3, 59));
  // Later passes leave them where they are; the font they got is the control's.
  EXPECT_EQ(StartEdit()->GetFont(), Ctl().StockFont());
  EXPECT_EQ(EndEdit()->GetFont(), Ctl().StockFont());
  EXPECT_EQ(Ctl().Validate(), 1);
  // Align (centred by default) is the edits' alignment.
  for (CDateEdit* edit : {StartEdit(), EndEdit()}) {
    auto* line = edit->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }
}

struct TypedDate {
  const char* name;
  std::int32_t format;
  const char* picture;
  const char* keys;
  double date;
  const char* text;
  int changes;  // one per committed segment
};

TEST_F(ControlEditsFixture, AWholeDateTypedSegmentBySegment) {
  const TypedDate cases[] = {
      {"short date M/d/yy", CovDateCtrl::dtcShortDate, "", "122527", DateOf(2027, 12, 25), "12/25/27", 3},
      {"custom dd.MM.yyyy", CovDateCtrl::dtcCustom, "dd.MM.yyyy", "14122026", DateOf(2026, 12, 14), "14.12.2026", 3},
      {"one digit and the separator key", CovDateCtrl::dtcShortDate, "", "4/1/", DateOf(2026, 4, 1), "4/1/26", 2},
      {"a day past the month's end", CovDateCtrl::dtcCustom, "MM/dd/yyyy", "0431", DateOf(2026, 5, 31), "05/31/2026", 2},
      {"a rejected year leaves the date", CovDateCtrl::dtcCustom, "yyyy-MM-dd", "1500", DateOf(2026, 3, 7), "2026-03-07", 0},
  };
  for (const TypedDate& c : cases) {
    SCOPED_TRACE(c.name);
    Ctl().put("CustomFormat", Variant(std::string(c.picture)));
    Ctl().put("Format", Variant(c.format));
    Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 7)}));
    if (!host_) Show(180, 24);
    StartEdit()->TakeFocus();
    StartEdit()->SelectSegment(0);
    m_events.clear();
    m_site.changes.clear();
    Type(c.keys);
    EXPECT_EQ(Text(StartEdit()), c.text);
    EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), c.date);
    EXPECT_EQ(Events("Change"), c.changes);
    EXPECT_EQ(m_site.changes, std::vector<automation::DispId>(std::size_t(c.changes), 1));
  }
  EXPECT_EQ(Ctl().GetSQLDate(0), "'3/7/2026'");
}

TEST_F(ControlEditsFixture, UpAndDownStepTheSelectedFieldThroughTheControl) {
  Ctl().put("Format", Variant(CovDateCtrl::dtcCustom));
  Ctl().put("CustomFormat", Variant(std::string("dd.MM.yyyy")));
  Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 30)}));
  Show(180, 24);
  StartEdit()->TakeFocus();
  struct Step { Qt::Key key; const char* text; int segment; int changes; };
  const Step steps[] = {
      {Qt::Key_Down, "31.03.2026", 0, 1},
      {Qt::Key_Down, "31.03.2026", 0, 1},  // no 32nd: no wrap, nothing changes
      {Qt::Key_Up, "30.03.2026", 0, 2},
      {Qt::Key_Right, "30.03.2026", 1, 2},
      {Qt::Key_Up, "30.03.2026", 1, 2},  // 30 February is no date: nothing changes
      {Qt::Key_Left, "30.03.2026", 0, 2},
  };
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Text(StartEdit()), s.text) << int(s.key);
    EXPECT_EQ(StartEdit()->GetCurrentSegment(), s.segment);
    EXPECT_EQ(Events("Change"), s.changes);
  }
  // The stepped field stays selected, so Down again steps it again.
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(Text(StartEdit()), "30.05.2026");
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 5, 30));
  int b = 0, e = 0;
  StartEdit()->GetSel(b, e);
  EXPECT_EQ(std::make_pair(b, e), std::make_pair(3, 5));
  // Plus and minus add days from any segment.
  Key(Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 5, 31));
  Key(Qt::Key_Minus);
  Key(Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 5, 29));
}

TEST_F(ControlEditsFixture, PasteSetsTheDateWithoutChangeOrNotice) {
  Show(180, 24);
  StartEdit()->TakeFocus();
  struct Case { const char* name; const char* clip; int segment; double date; const char* text; };
  const Case cases[] = {
      {"a whole ISO date", "2026-12-14", 0, DateOf(2026, 12, 14), "12/14/26"},
      {"a year spliced into the selection", "2030", 2, DateOf(2030, 12, 14), "12/14/30"},
      {"text that is no date changes nothing", "soon", 0, DateOf(2030, 12, 14), "12/14/30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ctl().SetModifiedFlag(false);
    ui::SetClipboardText(c.clip);
    StartEdit()->SelectSegment(c.segment);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), c.date);
    EXPECT_EQ(Text(StartEdit()), c.text);
    EXPECT_EQ(StartEdit()->GetCurrentSegment(), c.segment);
    EXPECT_EQ(Events("Change"), 0);
    EXPECT_TRUE(m_site.changes.empty());
    EXPECT_FALSE(Ctl().IsModified());
  }
  // Ctrl+C copies the selected segment.
  StartEdit()->SelectSegment(1);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ui::GetClipboardText(), "14");
}

TEST_F(ControlEditsFixture, AKeyDownHandlerThatClearsTheKeyStopsTheKeysButNotTheClipboard) {
  Show(200, 60, CovDateCtrl::dtcDateRange);
  Ctl().connect_events([](const automation::MemberInfo& e, std::span<Variant> args) {
    if (e.name == "KeyDown") args[0].set_referenced(Variant(std::int16_t{0}));
  });
  StartEdit()->TakeFocus();
  StartEdit()->SelectSegment(1);
  // Read from the keyboard's state, Ctrl+V pastes and Ctrl+C copies.
  ui::SetClipboardText("2026-12-14");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 12, 14));
  EXPECT_EQ(Text(StartEdit()), "12/14/26");
  StartEdit()->SelectSegment(2);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ui::GetClipboardText(), "26");
  // The key code is what Tab, Delete and the arrows read: they do nothing.
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusName(), "start");
  StartEdit()->SetSel(0, -1);
  Key(Qt::Key_Delete);
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 12, 14));
  Key(Qt::Key_Left);
  EXPECT_EQ(Text(StartEdit()), "12/14/26");
  EXPECT_EQ(Events("Change"), 0);
}

TEST_F(ControlEditsFixture, DeleteOrBackspaceOnTheWholeTextClearsTheDateOnce) {
  for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
    SCOPED_TRACE(int(key));
    Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 7)}));
    if (!host_) Show(180, 24);
    StartEdit()->TakeFocus();
    m_events.clear();
    StartEdit()->SetSel(0, -1);
    Key(key);
    EXPECT_EQ(Text(StartEdit()), "");
    EXPECT_EQ(Ctl().GetStartDate().type(), automation::VarType::Null);
    EXPECT_EQ(Ctl().GetSQLDate(0), "");
    EXPECT_EQ(Events("Change"), 1);
    // A digit on the empty edit starts from today.
    Type("9");
    EXPECT_EQ(Text(StartEdit()), "9/7/26");
  }
}

TEST_F(ControlEditsFixture, TabAndEnterWalkTheEditsAndCommitOnTheWay) {
  Ctl().put("EndDate", Variant(automation::Date{DateOf(2026, 3, 21)}));
  Show(200, 60, CovDateCtrl::dtcDateRange);
  StartEdit()->TakeFocus();
  StartEdit()->SelectSegment(0);
  Type("5");  // pending: committed when the focus leaves the edit
  struct Step { Qt::Key key; Qt::KeyboardModifiers mods; const char* focus; };
  const Step steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, "end"},
      {Qt::Key_Tab, Qt::NoModifier, "button"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "end"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "start"},
      {Qt::Key_Return, Qt::NoModifier, "end"},
      {Qt::Key_Return, Qt::NoModifier, "button"},
  };
  for (const Step& s : steps) {
    Key(s.key, s.mods);
    EXPECT_EQ(FocusName(), s.focus) << int(s.key);
  }
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 5, 7));
  EXPECT_EQ(Events("Change"), 1);
  Key(Qt::Key_Tab);
  EXPECT_EQ(m_site.tabOuts, std::vector<bool>{false});  // out of the control
  EXPECT_EQ(Ctl().GetSQLDateRange(), "BETWEEN '5/7/2026' AND '3/21/2026'");
}

TEST_F(ControlEditsFixture, RangeModeTypesIntoEachEditsOwnDate) {
  Ctl().put("EndDate", Variant(automation::Date{DateOf(2026, 3, 21)}));
  Show(300, 24, CovDateCtrl::dtcDateRange);
  Ctl().put("Orientation", Variant(std::int16_t(CovDateCtrl::dtcHorizontal)));
  Settle();
  EndEdit()->TakeFocus();
  EndEdit()->SelectSegment(1);
  Type("28");
  EXPECT_EQ(Text(EndEdit()), "3/28/26");
  EXPECT_EQ(Text(StartEdit()), "3/7/26");
  EXPECT_DOUBLE_EQ(Ctl().EndDateValue(), DateOf(2026, 3, 28));
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 7));
  EXPECT_EQ(m_site.changes, std::vector<automation::DispId>{2});
  EXPECT_EQ(Events("Change"), 1);
  EXPECT_EQ(Ctl().GetSQLDateRange(), "BETWEEN '3/7/2026' AND '3/28/2026'");
}

TEST_F(ControlEditsFixture, OnePressFiresOneClick) {
  Show(300, 24, CovDateCtrl::dtcDateRange);
  Ctl().put("Orientation", Variant(std::int16_t(CovDateCtrl::dtcHorizontal)));
  Ctl().put("DateSpacing", Variant(std::int16_t(20)));
  Settle();
  const ui::Rect end = InParent(*EndEdit());
  struct Case { const char* name; QPoint at; };
  const Case cases[] = {
      {"start edit", {10, 10}},
      {"end edit", {end.left + 10, 10}},
      {"the face between the edits", {end.left - 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_events.clear();
    ClickAt(c.at);
    EXPECT_EQ(Events("Click"), 1);
    EXPECT_EQ(Events("DblClick"), 0);
  }
  // A click in an edit selects the segment under the pointer and takes the focus.
  EXPECT_EQ(FocusName(), "end");
}

TEST_F(ControlEditsFixture, TheCheckBoxClearsAndSetsTheDate) {
  Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 21)}));
  Show(180, 24, CovDateCtrl::dtcSingleDate, true);
  ASSERT_TRUE(StartEdit()->Check().IsWindow());
  EXPECT_TRUE(StartEdit()->Check().GetCheck());
  const QPoint box = StartEdit()->Check().mapTo(host_.get(), QPoint(6, 6));
  ClickAt(box);
  EXPECT_FALSE(StartEdit()->Check().GetCheck());
  EXPECT_EQ(Ctl().GetStartDate().type(), automation::VarType::Null);
  EXPECT_EQ(Text(StartEdit()), "");
  EXPECT_EQ(Events("Change"), 1);
  EXPECT_EQ(Events("Click"), 1);  // a press in the control, as on the edit around it
  ClickAt(box);
  EXPECT_TRUE(StartEdit()->Check().GetCheck());
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), Today());
  EXPECT_EQ(Events("Change"), 2);
  // Typing follows into the check box: a cleared date typed again checks it.
  StartEdit()->TakeFocus();
  StartEdit()->SetSel(0, -1);
  Key(Qt::Key_Delete);
  EXPECT_FALSE(StartEdit()->Check().GetCheck());
  Type("1");
  EXPECT_TRUE(StartEdit()->Check().GetCheck());
}

TEST_F(ControlEditsFixture, ARefusedEditShowsTheControlsDateAgain) {
  Ctl().put("Format", Variant(CovDateCtrl::dtcCustom));
  Ctl().put("CustomFormat", Variant(std::string("dd.MM.yyyy")));
  Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 7)}));
  Show(180, 24);
  m_site.refuseEdits = true;
  StartEdit()->TakeFocus();
  StartEdit()->SelectSegment(0);
  Type("12");
  EXPECT_EQ(Text(StartEdit()), "07.03.2026");
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 7));
  Key(Qt::Key_Down);
  EXPECT_EQ(Text(StartEdit()), "07.03.2026");
  EXPECT_EQ(Events("Change"), 0);
  EXPECT_TRUE(m_site.changes.empty());
  EXPECT_EQ(m_site.requestEdits, (std::vector<automation::DispId>{1, 1}));
  m_site.refuseEdits = false;
  // The full day segment stepped on to the month, which Down now spins.
  Key(Qt::Key_Down);
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 4, 7));
  EXPECT_EQ(Events("Change"), 1);
}

TEST_F(ControlEditsFixture, ValidateCommitsWhatIsPendingInBothEdits) {
  Ctl().put("EndDate", Variant(automation::Date{DateOf(2026, 3, 21)}));
  Show(200, 60, CovDateCtrl::dtcDateRange);
  StartEdit()->TakeFocus();
  StartEdit()->SelectSegment(1);
  Type("9");  // pending in the day segment
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 7));
  EXPECT_EQ(Ctl().Validate(), 1);
  EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 9));
  EXPECT_EQ(Events("Change"), 1);
  EXPECT_EQ(StartEdit()->TypedCount(), 0);
}

}  // namespace
