// The control's keyboard and mouse pre-translation through real key and mouse events: the Tab
// and Enter table, the clipboard keys, Delete, KeyDown clearing the key, one Click per press,
// the focus rule; and the user's dates through the host's request-edit answer.
#include "layout_fixture.h"

#include <vector>

namespace {

QWidget* Focused() { return QApplication::focusWidget(); }

void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = Focused();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key, mods);
    QApplication::processEvents();
}

}  // namespace

class DateKeyboard : public LayoutFixture {
protected:
    void ShowRange() {
        m_site.userMode = false;
        Ctl().put("ControlType", Variant(2));
        m_site.userMode = true;
        AttachPlainEdits();
        Show(200, 60);
    }
    // Where the focus is: "start", "end", "button", "control" or "elsewhere".
    std::string FocusName() {
        ui::Window* w = ui::Window::FromWidget(Focused());
        if (w == &m_startEdit->edit) return "start";
        if (m_endEdit && w == &m_endEdit->edit) return "end";
        if (w == RealButton()) return "button";
        if (w && static_cast<QWidget*>(w) == Ctl().window()) return "control";
        return "elsewhere";
    }
    std::string TabOuts() {
        std::string text;
        for (bool back : m_site.tabOuts) text += back ? "<" : ">";
        m_site.tabOuts.clear();
        return text;
    }
};

TEST_F(DateKeyboard, TabAndEnterCycleThroughTheRange) {
    ShowRange();
    struct Step { Qt::Key key; bool shift; const char* focus; const char* tabOut; };
    const Step steps[] = {
        {Qt::Key_Tab, false, "end", ""},
        {Qt::Key_Tab, false, "button", ""},
        {Qt::Key_Tab, false, "control", ">"},  // out of the control; the window keeps the focus
        {Qt::Key_Backtab, true, "end", ""},    // Shift+Tab on ... the control gave it to the start edit
        {Qt::Key_Backtab, true, "start", ""},
        {Qt::Key_Backtab, true, "start", "<"},  // the control's window gives it back to the start edit
        {Qt::Key_Return, false, "end", ""},
        {Qt::Key_Return, false, "button", ""},
        {Qt::Key_Return, true, "end", ""},
        {Qt::Key_Return, true, "start", ""},
    };
    m_startEdit->TakeFocus();
    QApplication::processEvents();
    ASSERT_EQ(FocusName(), "start");
    int i = 0;
    for (const Step& s : steps) {
        if (i == 3) {
            // The host hands the focus back from the control's window: the start edit takes it.
            ASSERT_EQ(FocusName(), "control");
            m_startEdit->TakeFocus();
            Key(Qt::Key_Tab);
            m_endEdit->TakeFocus();
            ASSERT_EQ(FocusName(), "end");
            TabOuts();
            RealButton()->SetFocus();
        }
        Key(s.key, s.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(FocusName(), s.focus) << "step " << i;
        EXPECT_EQ(TabOuts(), s.tabOut) << "step " << i;
        ++i;
    }
}

TEST_F(DateKeyboard, WithoutTheButtonTabLeavesTheSingleControl) {
    Ctl().put("ShowCalendarButton", Variant(false));
    AttachPlainEdits();
    Show(160, 24);
    m_startEdit->TakeFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(TabOuts(), ">");
    EXPECT_EQ(FocusName(), "control");
}

TEST_F(DateKeyboard, AKeyDownHandlerThatClearsTabKeepsTheFocus) {
    ShowRange();
    Ctl().connect_events([](const automation::MemberInfo& e, std::span<Variant> args) {
        if (e.name == "KeyDown" && args[0].deref().to_i2() == ui::VK_TAB) args[0].deref() = Variant(std::int16_t(0));
    });
    m_startEdit->TakeFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "start");
    EXPECT_EQ(Events("KeyDown"), 1);
}

TEST_F(DateKeyboard, PasteCopyAndDelete) {
    AttachPlainEdits();
    Show(160, 24);
    Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 7)}));
    Ctl().SetModifiedFlag(false);
    m_startEdit->TakeFocus();
    struct Case { const char* clip; int selBegin, selEnd; double expected; };
    const Case cases[] = {
        {"2026-12-14", 0, 0, DateOf(2026, 12, 14)},  // the whole text is a date
        {"hello", 0, 0, DateOf(2026, 12, 14)},       // neither it nor the spliced text parses
        {"9", 3, 5, DateOf(2026, 12, 9)},            // "12/14/2026" with "14" replaced
    };
    for (const Case& c : cases) {
        ui::SetClipboardText(c.clip);
        m_startEdit->edit.SetWindowText(Ctl().FormatDateText(Ctl().StartDateValue()));
        m_startEdit->edit.SetSel(c.selBegin, c.selEnd);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Ctl().StartDateValue(), c.expected) << c.clip;
        EXPECT_EQ(m_startEdit->date, c.expected) << c.clip;
    }
    // A paste fires no Change, asks the host nothing and leaves the control unmodified.
    EXPECT_EQ(Events("Change"), 0);
    EXPECT_TRUE(m_site.requestEdits.empty());
    EXPECT_FALSE(Ctl().IsModified());

    m_startEdit->edit.SetWindowText("12/9/2026");
    m_startEdit->edit.SetSel(0, 4);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ui::GetClipboardText(), "12/9");

    Key(Qt::Key_Delete);
    EXPECT_EQ(m_startEdit->deletes, 1);  // delivered once
}

TEST_F(DateKeyboard, OnePressOneClick) {
    AttachPlainEdits();
    Show(160, 24);
    // On the face outside the edits (a range control's spacing) and on the drop button.
    QTest::mouseClick(RealButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(Events("Click"), 1);
    Ctl().destroy_window();
    m_host.reset();
    m_control = std::make_shared<CovDateCtrl>();
    m_control->set_site(&m_site);
    m_control->connect_events([this](const automation::MemberInfo& e, std::span<Variant>) { ++m_events[e.name]; });
    m_events.clear();
    Show(160, 24);  // no edits: the face is all there is
    QTest::mouseClick(Ctl().window(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_EQ(Events("Click"), 1);
}

TEST_F(DateKeyboard, ShowCalendarBeforeTheButtonHasAWindow) {
    Ctl().ShowCalendar();
    EXPECT_EQ(Events("Click"), 1);
}

TEST_F(DateKeyboard, ARefusedRequestEditShowsTheControlsValueAgain) {
    AttachPlainEdits();
    Show(160, 24);
    Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 7)}));
    m_startEdit->SetDate(DateOf(2026, 5, 1));  // what the user typed
    m_site.refuseEdits = true;
    EXPECT_FALSE(Ctl().ApplyUserDate(1, DateOf(2026, 5, 1)));
    EXPECT_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 7));
    EXPECT_EQ(m_startEdit->date, DateOf(2026, 3, 7));
    EXPECT_EQ(Events("Change"), 0);
    m_site.refuseEdits = false;
    EXPECT_TRUE(Ctl().ApplyUserDate(1, DateOf(2026, 5, 1)));
    EXPECT_EQ(Ctl().StartDateValue(), DateOf(2026, 5, 1));
    EXPECT_EQ(Events("Change"), 1);
    EXPECT_EQ(m_site.changes, (std::vector<automation::DispId>{1}));
}
