// The control with its real calendar installed: the drop button opens and closes it through
// real clicks, ShowCalendar and the edit's right-click hook place it and choose its target,
// DropDown and CloseUp fire once per opening, a refused request-edit keeps it open, its keys
// pass the control's pre-translation, and the calendar colour properties reach it.
#include "layout_fixture.h"

#include <chrono>

#include <QDeadlineTimer>
#include <QImage>

#include "calendar_install.h"
#include "ov_calendar.h"

namespace {

// A pixel of the pop-up as its paint draws it.
QColor PixelOf(CovCalendar& calendar, int x, int y) { return calendar.Render().image().pixelColor(x, y); }

// Lets the windows run until the condition holds; false when it did not within a deadline far
// past any normal time (a loaded machine included).
template <class Condition>
bool WaitFor(Condition condition) {
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(1);
    }
    // What the change posted besides arrives too.
    QApplication::processEvents();
    return true;
}

}  // namespace

class CalendarWiring : public LayoutFixture {
protected:
    CalendarWiring() { InstallDateCalendar(); }
    ~CalendarWiring() override {
        Ctl().destroy_window();
        m_host.reset();
        CovDateCtrl::SetCalendarFactory({});
    }
    void ShowControl(bool range) {
        if (range) {
            m_site.userMode = false;
            Ctl().put("ControlType", Variant(2));
            m_site.userMode = true;
        }
        AttachPlainEdits();
        Show(range ? 200 : 160, range ? 60 : 24);
        m_host->move(100, 100);
        ASSERT_TRUE(WaitFor([this] {
            return RealButton() && RealButton()->IsWindow() && QApplication::activeWindow() == m_host.get();
        }));
    }
    CovCalendar* Popup() { return Ctl().Calendar() ? dynamic_cast<CovCalendar*>(Ctl().Calendar()->GetWindow()) : nullptr; }
    bool IsOpen() { return Ctl().Calendar() && Ctl().Calendar()->IsOpen(); }
    // A click on the drop button, and the calendar opened (and holding the focus) or closed.
    void ClickButton(bool opens) {
        ASSERT_TRUE(RealButton() && RealButton()->IsWindow());
        QTest::mouseClick(RealButton(), Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(WaitFor([&] { return IsOpen() == opens && (!opens || Ctl().CalendarHasFocus()); }));
    }
    bool FocusIn(const FakePlainEditLink* edit) {
        return ui::Window::FromWidget(QApplication::focusWidget()) == &edit->edit;
    }
    QPoint CellCenter(int view, QDate day) {
        for (const CCalendarDay& cell : Popup()->Months().at(view)->days) {
            if (cell.date == day) return QPoint((cell.rect.left + cell.rect.right) / 2, (cell.rect.top + cell.rect.bottom) / 2);
        }
        ADD_FAILURE() << "no cell for " << day.toString().toStdString();
        return {};
    }
};

TEST_F(CalendarWiring, TheDropButtonTogglesThePopUpWithOneDropDownAndOneCloseUp) {
    ShowControl(false);
    ClickButton(true);
    EXPECT_EQ(Events("DropDown"), 1);
    EXPECT_EQ(Events("Click"), 1);
    // Its top-right corner at the button's bottom-right corner, for the start date.
    const ui::Rect button = RealButton()->GetWindowRect();
    const ui::Rect popup = Popup()->GetWindowRect();
    EXPECT_EQ(popup.right, button.right);
    EXPECT_EQ(popup.top, button.bottom);
    EXPECT_EQ(popup.Width(), 239);
    EXPECT_EQ(popup.Height(), 161);
    EXPECT_EQ(Popup()->GetTarget(), CovCalendar::TargetStart);
    EXPECT_TRUE(Ctl().CalendarHasFocus());

    ClickButton(false);  // closes and does not open again
    EXPECT_EQ(Events("CloseUp"), 1);
    EXPECT_EQ(Events("DropDown"), 1);
    EXPECT_EQ(Events("Click"), 2);

    ClickButton(true);  // and opens again on the next click
    EXPECT_EQ(Events("DropDown"), 2);
    EXPECT_EQ(Events("CloseUp"), 1);
}

TEST_F(CalendarWiring, ShowCalendarTargetsTheRangeInRangeModeAndWithoutTabsOpensHigher) {
    ShowControl(true);
    Ctl().ShowCalendar();
    ASSERT_TRUE(WaitFor([this] { return IsOpen(); }));
    EXPECT_EQ(Popup()->GetTarget(), CovCalendar::TargetRange);
    const int withTabs = Popup()->GetWindowRect().top;
    Ctl().CloseCalendar();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Events("CloseUp"), 1);

    // A second control without tabs: the anchor 14 pixels higher.
    Ctl().destroy_window();
    m_host.reset();
    m_control = std::make_shared<CovDateCtrl>();
    m_control->set_site(&m_site);
    m_control->init_new();
    m_site.userMode = false;
    Ctl().put("ShowTabs", Variant(false));
    m_site.userMode = true;
    ShowControl(true);
    Ctl().ShowCalendar();
    ASSERT_TRUE(WaitFor([this] { return IsOpen(); }));
    EXPECT_EQ(Popup()->GetWindowRect().top, withTabs - 14);
}

TEST_F(CalendarWiring, TheEditsHookOpensAtItsCornerForItsDate) {
    ShowControl(true);
    Ctl().put("EndDate", Variant(automation::Date{DateOf(2026, 8, 20)}));
    Ctl().OpenCalendarFromEdit(2, {150, 220});
    ASSERT_TRUE(WaitFor([this] { return IsOpen(); }));
    EXPECT_EQ(Popup()->GetTarget(), CovCalendar::TargetEnd);
    EXPECT_EQ(Popup()->GetWindowRect().left, 150);
    EXPECT_EQ(Popup()->GetWindowRect().top, 220);
    EXPECT_EQ(Popup()->FirstShownMonth(), QDate(2026, 8, 1));  // the end date's month
    // A choice writes the end date only and gives the focus to the end edit.
    QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCenter(0, QDate(2026, 8, 25)));
    EXPECT_TRUE(WaitFor([this] { return !IsOpen() && FocusIn(m_endEdit); }));
    EXPECT_DOUBLE_EQ(Ctl().EndDateValue(), DateOf(2026, 8, 25));
    EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), Today());
    EXPECT_EQ(Events("Change"), 1);

    Ctl().OpenCalendarFromEdit(1, {150, 220});
    ASSERT_TRUE(WaitFor([this] { return IsOpen(); }));
    EXPECT_EQ(Popup()->GetTarget(), CovCalendar::TargetStart);
}

TEST_F(CalendarWiring, ARefusedRequestEditKeepsItOpenAndWritesNothing) {
    ShowControl(false);
    ClickButton(true);
    m_site.refuseEdits = true;
    QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCenter(0, QDate(2026, 3, 19)));
    QApplication::processEvents();
    EXPECT_TRUE(IsOpen());
    EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), Today());
    EXPECT_EQ(m_startEdit->date, Today());
    EXPECT_EQ(Events("Change"), 0);
    EXPECT_TRUE(m_site.changes.empty());
    m_site.refuseEdits = false;
    QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCenter(0, QDate(2026, 3, 19)));
    EXPECT_TRUE(WaitFor([this] { return !IsOpen() && FocusIn(m_startEdit); }));
    EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 19));
    EXPECT_EQ(m_startEdit->date, DateOf(2026, 3, 19));  // the edit shows what was written
    EXPECT_EQ(Events("Change"), 1);
}

TEST_F(CalendarWiring, CalendarKeysPassThePreTranslationSoKeyDownCanStopThem) {
    ShowControl(false);
    std::vector<std::pair<std::string, int>> keys;
    bool swallowEsc = true;
    Ctl().connect_events([&](const automation::MemberInfo& e, std::span<Variant> args) {
        if (e.name != "KeyDown" && e.name != "KeyUp") return;
        const int code = args[0].deref().to_i2();
        keys.push_back({e.name, code});
        if (e.name == "KeyDown" && code == ui::VK_ESCAPE && swallowEsc) args[0].set_referenced(Variant(std::int16_t{0}));
    });
    ClickButton(true);
    QTest::keyClick(Popup(), Qt::Key_Right);
    QApplication::processEvents();
    const std::vector<std::pair<std::string, int>> right{{"KeyDown", ui::VK_RIGHT}, {"KeyUp", ui::VK_RIGHT}};
    EXPECT_EQ(keys, right);
    // The arrow reached the calendar after the events: the anchor moved a day.
    EXPECT_EQ(automation::to_qdate(*Popup()->Anchor()), QDate(2026, 3, 8));

    keys.clear();
    QTest::keyClick(Popup(), Qt::Key_Escape);  // cleared by the KeyDown sink: the calendar keeps it open
    QApplication::processEvents();
    EXPECT_TRUE(IsOpen());
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), (std::pair<std::string, int>{"KeyDown", ui::VK_ESCAPE}));
    swallowEsc = false;
    QTest::keyClick(Popup(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(IsOpen());
    EXPECT_DOUBLE_EQ(Ctl().StartDateValue(), Today());
    EXPECT_EQ(Events("Change"), 0);
}

TEST_F(CalendarWiring, CalendarColoursMakeTheCalendarAndReachItTranslated) {
    ShowControl(false);
    EXPECT_EQ(Ctl().Calendar(), nullptr);
    Ctl().put("CalendarHighlightColor", Variant(std::int32_t(0x0000FF)));  // red as a COLORREF
    ASSERT_NE(Ctl().Calendar(), nullptr);
    ClickButton(true);
    ASSERT_TRUE(Popup());
    // The tab band left of the tabs is filled with the highlight colour.
    EXPECT_EQ(PixelOf(*Popup(), 60, 7), QColor(255, 0, 0));
    // A system colour goes through the translation: the window colour of the scheme.
    Ctl().put("CalendarHighlightColor", Variant(std::int32_t(0x80000000u | ui::COLOR_HIGHLIGHT)));
    const ui::COLORREF system = ui::GetSysColor(ui::COLOR_HIGHLIGHT);
    EXPECT_EQ(PixelOf(*Popup(), 60, 7), QColor(ui::GetRValue(system), ui::GetGValue(system), ui::GetBValue(system)));
    // The fore colour frames the body.
    Ctl().put("CalendarForeColor", Variant(std::int32_t(0x00FF00)));
    EXPECT_EQ(PixelOf(*Popup(), 0, 80), QColor(0, 255, 0));
}

TEST_F(CalendarWiring, DestroyingTheControlsWindowClosesAnOpenPopUpOnce) {
    ShowControl(false);
    ClickButton(true);
    Ctl().destroy_window();
    m_host.reset();
    QApplication::processEvents();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Events("CloseUp"), 1);
    // The object stays with the control and opens again in a new window.
    Show(160, 24);
    Ctl().ShowCalendar();
    EXPECT_TRUE(WaitFor([this] { return IsOpen(); }));
    EXPECT_EQ(Events("DropDown"), 2);
}
