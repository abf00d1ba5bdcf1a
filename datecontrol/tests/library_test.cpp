// The library OVDATE as a host meets it, in real processes: registered into a registry file,
// created by ProgID in corvhost with the host's clock and locale, described, saved and
// snapshot.
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "automation/registry.h"
#include "corvhost_library_test.h"
#include "ovdate_identity.h"

namespace {

class DateLibrary : public CorvhostLibraryTest {
protected:
    // The test bodies find the library already registered in m_registry and run corvhost against
    // it.
    DateLibrary() : CorvhostLibraryTest(OVDATE_LIBRARY) {}
};

// Registering writes the type library 2.2, the control with its records and the two component
// categories it implements, and the page; corvhost's describe shows them with the interfaces'
// identifiers. Unregistering removes the classes and type library 2.2 and leaves the categories.
TEST_F(DateLibrary, RegisteredWithItsRecordsAndUnregisteredKeepingTheCategories) {
    const automation::Registry registry(m_registry.toStdString());
    const auto entry = registry.find(ovdate::kLibrary.control.prog_id);
    ASSERT_TRUE(entry);
    // The CLSID and the display name written for the ProgID.
    EXPECT_EQ(entry->clsid, "{4E0CAE10-F78B-4AC2-9213-338CF957F3DB}");
    EXPECT_EQ(entry->name, "OV Date Control 2.2");

    const HostRun describe = Corvhost({"--describe", ovdate::kLibrary.control.prog_id});
    ASSERT_EQ(describe.exitCode, 0) << describe.err;
    const std::vector<std::string> lines = Lines(describe.out);
    const std::vector<std::string> records = {
        "class OVDATE.ovDateCtrl.1 {4E0CAE10-F78B-4AC2-9213-338CF957F3DB} \"OV Date Control 2.2\"",
        "  library " + std::filesystem::absolute(OVDATE_LIBRARY).string(),
        "  threading Apartment",
        "  control insertable",
        "  miscstatus 0x00020191",
        "  toolbox bitmap 1",
        "  typelib {289E12C3-0FBF-4653-A3A3-C41B99AB2A1F} 2.2 OVDate locale 1033 helpfile \"ovDate.hlp\" "
        "\"OV Date & Date Range Control 2.2\"",
        "  category {7DD95801-9882-11CF-9FA9-00AA006C42C4} \"Controls that are safely scriptable\"",
        "  category {7DD95802-9882-11CF-9FA9-00AA006C42C4} \"Controls safely initializable from persistent data\"",
        "  proppage {461EA112-4AE1-4B3E-B1D9-54F2517F9A09} OVDATE.ovDatePropPage.1 \"OV Date Property Page\" "
        "threading Apartment",
        "interface _DovDate {014C44BE-3008-485C-B46F-FE05DA77424A} \"Dispatch interface for OV Date Control 2.2\"",
    };
    // The first lines of the description must match the records exactly and in this order; the
    // events line may come anywhere after them.
    ASSERT_GE(lines.size(), records.size()) << describe.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(records.size())), records);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "events _DovDateEvents {CCDE74E5-847D-4AE0-A848-409CDF6473A4} "
                        "\"Event interface for OV Date Control 2.2\""),
              lines.end());

    EXPECT_EQ(Corvhost({"--unregister", OVDATE_LIBRARY}).exitCode, 0);
    EXPECT_FALSE(registry.find(ovdate::kLibrary.control.prog_id));
    // The property page's class goes too, looked up by its CLSID.
    EXPECT_FALSE(registry.find(ovdate::kLibrary.property_page.clsid));
    EXPECT_FALSE(registry.find_type_library({ovdate::kLibrary.type_library.id, 2, 2}));
    const auto scripting = registry.find_category(ovdate::kCatIdSafeForScripting);
    const auto initializing = registry.find_category(ovdate::kCatIdSafeForInitializing);
    ASSERT_TRUE(scripting);
    ASSERT_TRUE(initializing);
    // Locale 1033 from the type library record is 0x409, the key of the categories' descriptions.
    EXPECT_EQ(scripting->description("409"), "Controls that are safely scriptable");
    EXPECT_EQ(initializing->description("409"), "Controls safely initializable from persistent data");
}

TEST_F(DateLibrary, CreatedInCorvhostWithTheHostsClockAndLocale) {
    // Under de_DE, "31.12.2006" is read day first, while GetSQLDate writes it as '12/31/2006'.
    // ControlType fails in user mode, so the control stays single. ShowCalendar fires Click then
    // DropDown, and Esc in the popup gives KeyDown(27, 0) and CloseUp.
    const HostRun r = Script(
        "clock #2026-03-07 10:30:00#\n"
        "locale de_DE\n"
        "ambient BackColor 0x00FF00\n"
        "create OVDATE.ovDateCtrl.1\n"
        "resize 160 30\n"
        "get StartDate\n"
        "set StartDate \"31.12.2006\"\n"
        "call GetSQLDate 0\n"
        "set EndDate 46000\n"
        "set ControlType 2\n"
        "call ShowCalendar\n"
        // The calendar opened; closed by its Esc, so that the snapshot is the control's alone.
        "target popup\n"
        "key Esc\n"
        "target control\n"
        "save " + Path("saved.txt") + "\n"
        "snapshot " + Path("shown.png") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "locale de_DE",
                                "= #2026-03-07#",
                                "= \"'12/31/2006'\"",
                                "error 380: Invalid property value (EndDate) !",
                                "error 380: ControlType property can be used only in design time!",
                                "event Click()",
                                "event DropDown()",
                                "= empty",
                                "event KeyDown(27, 0)",
                                "event CloseUp()",
                            }));
    std::ifstream saved(Path("saved.txt"));
    std::stringstream text;
    text << saved.rdbuf();
    // 131074 is 2 * 65536 + 2: version 2 in the high word and 2 in the low word.
    EXPECT_NE(text.str().find("_Version=131074\n"), std::string::npos);
    // 39082 is the day count of 31 December 2006 counted from 30 December 1899, as saved.
    EXPECT_NE(text.str().find("StartDate=39082.0\n"), std::string::npos);
    const QImage shown(m_dir.filePath("shown.png"));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(160, 30));
    // The face's date box covers the back brush (the ambient colour) and is filled with the
    // control's BackColor, the window colour.
    EXPECT_NE(shown.pixelColor(80, 15), QColor(0, 0xFF, 0));
    EXPECT_EQ(shown.pixelColor(10, 15), QColor(Qt::white));
}

TEST_F(DateLibrary, DescribedWithEnumerationsAndHelpContexts) {
    const HostRun r = Corvhost({"--describe", ovdate::kLibrary.control.prog_id});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // The describe lines may appear in any order; each must match one line exactly.
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("  property 7 ControlType: enumControlType(I4) \"property ControlType (Single Date or Date Range Mode)\""));
    EXPECT_TRUE(has("  method 20 GetSQLDate(enumWhichDate(I2) ForDate): BSTR \"method GetSQLDate\" helpcontext 20"));
    EXPECT_TRUE(has("  event 1 Change() \"method Change\" helpcontext 1001"));
    EXPECT_TRUE(has("enum enumCalendarButtonStyle"));
    EXPECT_TRUE(has("  dtcComboStyle = 1 \"Combo Style\""));
}

TEST_F(DateLibrary, RenderedWithoutItsWindowLikeItsSnapshot) {
    // The script renders without a window and snapshots the shown window at the same size. The
    // clipboard round trip is checked, and the last line is meant to fail.
    const HostRun r = Script(
        "clock #2026-03-07 10:30:00#\n"
        "locale en_US\n"
        "ambient UserMode false\n"
        "create OVDATE.ovDateCtrl.1\n"
        "resize 180 54\n"
        "set ControlType 2\n"
        "set EndDate #2026-03-21#\n"
        "call GetSQLDateRange\n"
        "render " + Path("render.png") + " 180 54\n"
        "snapshot " + Path("shown.png") + "\n"
        "clipboard set \"2026-12-14\"\n"
        "clipboard get\n"
        "render " + Path("bad.png") + " 0 10\n");
    EXPECT_EQ(r.exitCode, 1) << r.err;  // the last line is a fault of the script
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "locale en_US",
                                "= \"BETWEEN '3/7/2026' AND '3/21/2026'\"",
                                "= \"2026-12-14\"",
                                "error: line 13: the size must be positive",
                            }));
    const QImage render(m_dir.filePath("render.png"));
    const QImage shown(m_dir.filePath("shown.png"));
    ASSERT_EQ(render.size(), QSize(180, 54));
    ASSERT_EQ(shown.size(), QSize(180, 54));
    // Both show two framed date boxes with the same background at the same places.
    for (const QPoint p : {QPoint(5, 5), QPoint(5, 40), QPoint(100, 5)})
        EXPECT_EQ(render.pixelColor(p), shown.pixelColor(p)) << p.x() << "," << p.y();
}

TEST_F(DateLibrary, AboutBoxRunsThroughTheHostsDialogs) {
    // The dialog's answer is given before the control is created; AboutBox then shows it, gets ok
    // as 1 and returns empty.
    const HostRun r = Script(
        "answer-dialog \"About OV Date Control\" \"\" ok\n"
        "create OVDATE.ovDateCtrl.1\n"
        "call AboutBox\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"dialog \"About OV Date Control\" items ok -> 1", "= empty"}));
}

TEST_F(DateLibrary, AControlMadeByProgIdHasItsEditsTypedSteppedAndRefused) {
    // "122527" types month 12, day 25 and year 27, giving 2027-12-25. Up on the month then steps
    // it to November, and the refused Down leaves the date alone.
    const HostRun r = Script(
        "clock #2026-03-07 10:30:00#\n"
        "locale en_US\n"
        "create OVDATE.ovDateCtrl.1\n"
        "resize 180 24\n"
        "set StartDate #2026-03-07#\n"
        "click 10 10\n"
        "focus\n"
        "key \"122527\"\n"
        "get StartDate\n"
        "key Up\n"
        "get StartDate\n"
        "refuse-edit StartDate\n"
        "key Down\n"
        "get StartDate\n"
        "snapshot " + Path("typed.png") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> kept;
    // The key events are dropped by prefix, since only the edit requests, changes and other events
    // are compared.
    for (const std::string& line : Lines(r.out))
        if (line.rfind("event Key", 0) != 0) kept.push_back(line);
    const std::vector<std::string> commit = {"request-edit StartDate", "changed StartDate", "event Change()"};
    std::vector<std::string> want = {"locale en_US", "event Click()",
                                     "focus CovDateCtrlWnd > CDateEdit > ui::(anonymous namespace)::PaintAfterLine"};
    // Each of the three typed segments commits separately, each through request-edit, changed and
    // Change.
    for (int i = 0; i < 3; ++i) want.insert(want.end(), commit.begin(), commit.end());  // month, day, year
    want.push_back("= #2027-12-25#");
    want.insert(want.end(), commit.begin(), commit.end());  // Up on the month: one less
    want.push_back("= #2027-11-25#");
    want.push_back("request-edit StartDate refused");  // no change, no Change
    want.push_back("= #2027-11-25#");
    EXPECT_EQ(kept, want);
    const QImage shown(m_dir.filePath("typed.png"));
    // Only the size of the snapshot is checked; the typed date is checked through the get lines.
    ASSERT_EQ(shown.size(), QSize(180, 24));
}

}  // namespace
