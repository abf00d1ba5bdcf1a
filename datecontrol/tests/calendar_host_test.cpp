// The calendar and the property page driven in a corvhost process: the pop-up as the target
// of clicks and snapshots, the composed snapshot, and the page's items pressed, checked and
// answered by ID or caption.
#include <QImage>
#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

#include "corvhost_library_test.h"

namespace {

class CalendarHost : public CorvhostLibraryTest {
protected:
    CalendarHost() : CorvhostLibraryTest(OVDATE_LIBRARY) {}
};

const std::string kOpen =
    "clock #2026-03-07 10:30:00#\n"
    "locale en_US\n"
    "create OVDATE.ovDateCtrl.1\n"
    "resize 160 24\n"
    "wait 30\n"
    "call ShowCalendar\n"
    "wait 30\n";

TEST_F(CalendarHost, ThePopUpTakesClicksAndShowsOverTheControl) {
    // In en_US March 2026 starts on a Sunday: the top-left view begins with the week before,
    // so 10 March (a Tuesday) is in the third row, third column: (37..53, 81..95).
    const HostRun r = Script(kOpen + "snapshot " + Path("composed.png") + "\nsnapshot-popup " + Path("popup.png") +
                             "\ntarget popup\nsnapshot " + Path("target.png") +
                             "\nclick 45 88\ntarget control\nget StartDate\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string expected =
        "locale en_US\nevent Click()\nevent DropDown()\n= empty\npopup 239x161\n"
        "request-edit StartDate\nchanged StartDate\nevent CloseUp()\nevent Change()\n= #2026-03-10#\n";
    EXPECT_EQ(r.out, expected);

    const QImage composed(QString::fromStdString(Path("composed.png")));
    const QImage popup(QString::fromStdString(Path("popup.png")));
    ASSERT_FALSE(composed.isNull());
    ASSERT_EQ(popup.size(), QSize(239, 161));
    // The pop-up hangs from the button's bottom-right corner (the button sits in the start
    // edit, which fills the 24-pixel control): the canvas holds both, 239 wide.
    const int top = 24;
    EXPECT_EQ(composed.height(), top + 161);
    EXPECT_EQ(composed.width(), 239);
    // The unselected tab in the highlight colour, inside the shape; above the body beside
    // the tabs the pop-up is outside its shape: transparent alone, white over the canvas.
    EXPECT_EQ(popup.pixelColor(235, 10), QColor(202, 216, 253));
    EXPECT_EQ(popup.pixelColor(60, 5).alpha(), 0);
    EXPECT_EQ(composed.pixelColor(235, top + 10), QColor(202, 216, 253));
    EXPECT_EQ(composed.pixelColor(60, top + 5), QColor(Qt::white));
    EXPECT_EQ(composed.pixelColor(60, top + 80), popup.pixelColor(60, 80));
    EXPECT_EQ(QImage(QString::fromStdString(Path("target.png"))), popup);
}

TEST_F(CalendarHost, TargetsThatAreNotThereAreScriptFaults) {
    const HostRun r = Script(
        "create OVDATE.ovDateCtrl.1\n"
        "target popup\n"
        "click 5 5\n"
        "snapshot-popup x.png\n"
        "target page\n"
        "press 227\n"
        "target nowhere\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("error: line 3: the control has no pop-up open"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: line 4: the control has no pop-up open"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: line 6: no property page open: proppage open first"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: line 7: target takes control, popup or page"), std::string::npos) << r.out;
}

TEST_F(CalendarHost, ThePagesItemsArePressedAndCheckedByIdAndCaption) {
    const HostRun r = Script(
        "clock #2026-03-07 10:30:00#\n"
        "locale en_US\n"
        "create OVDATE.ovDateCtrl.1\n"
        "proppage open\n"
        "target page\n"
        "check 205 0\n"          // Sunday, the first day of the week in en_US
        "check 211 1\n"          // already checked: stays
        "answer-dialog \"Special Date\" \"\" ok field 228 \"2026-12-25\" field 229 \"Christmas\"\n"
        "press \"Add\"\n"
        "press 999\n"
        "proppage apply\n"
        "target control\n"
        "get workdays\n"
        "get SpecialDays\n");
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;  // the missing item
    EXPECT_NE(r.out.find("error: line 10: no item 999 in the target"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("proppage apply -> ok\n= 126\n= \"2026-12-25Christmas|\"\n"), std::string::npos) << r.out;
}

TEST_F(CalendarHost, ARightClickOnAnEditOpensTheCalendarForThatEditsDate) {
    // Range mode: the start edit on the first row, the end edit on the second. A right click on
    // an edit opens the pop-up at the edit's left edge, 14 pixels above its bottom, for its date.
    const std::string open =
        "clock #2026-03-07 10:30:00#\nlocale en_US\nambient UserMode false\ncreate OVDATE.ovDateCtrl.1\nset ControlType 2\nambient UserMode true\n"
        "resize 180 54\nset StartDate #2026-03-07#\nset EndDate #2026-03-21#\nwait 30\n";
    // Right moves the selection a day on; Enter writes it to the date the edit shows.
    struct Case { const char* click; const char* written; };
    for (const Case& c : {Case{"click 40 10 right\n", "request-edit StartDate\nchanged StartDate\n"},
                          Case{"click 40 40 right\n", "request-edit EndDate\nchanged EndDate\n"}}) {
        const HostRun r = Script(open + c.click + "wait 30\nsnapshot-popup " + Path("popup.png") +
                                 "\ntarget popup\nkey Right\nkey Enter\ntarget control\nget StartDate\nget EndDate\n");
        ASSERT_EQ(r.exitCode, 0) << c.click << r.out << r.err;
        EXPECT_NE(r.out.find("event DropDown()"), std::string::npos) << c.click << r.out;
        EXPECT_NE(r.out.find("popup 239x161"), std::string::npos) << c.click << r.out;
        EXPECT_NE(r.out.find(c.written), std::string::npos) << c.click << r.out;
    }
}

}  // namespace
