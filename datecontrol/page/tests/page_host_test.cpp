// The page as a container meets it: registered with the control, named by the control, created
// by its ProgID in corvhost and driven with real clicks through `proppage`.
#include <fstream>
#include <string>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "automation/registry.h"
#include "corvhost_library_test.h"
#include "date_prop_page_wnd.h"
#include "ovdate_identity.h"

namespace {

// Runs the corvhost program against the date control library, and through At turns the page's
// layout in dialog units into the pixel points that the script's clicks need.
class PageHost : public CorvhostLibraryTest {
protected:
    PageHost() : CorvhostLibraryTest(OVDATE_LIBRARY) {}
    // The centre of a control of the page, in the frame's coordinates, as "X Y".
    static std::string At(int x, int y, int cx, int cy) {
        // MapUnits gives the rectangle in pixels; the centre is the integer midpoint of each pair
        // of edges, so an odd sum rounds down.
        const ui::Rect r = CovDatePropPageWnd::MapUnits(x, y, cx, cy);
        return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
    }
};

TEST_F(PageHost, RegisteredAsAPageClassAndRemovedWithTheLibrary) {
    // One registry object is asked both before and after the unregister run, so the last find is
    // expected to see the entry gone.
    const automation::Registry registry(m_registry.toStdString());
    const auto entry = registry.find(ovdate::kLibrary.property_page.prog_id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->clsid, "{461EA112-4AE1-4B3E-B1D9-54F2517F9A09}");
    EXPECT_EQ(entry->name, "OV Date Property Page");
    EXPECT_EQ(Corvhost({"--unregister", OVDATE_LIBRARY}).exitCode, 0);
    EXPECT_FALSE(registry.find(ovdate::kLibrary.property_page.prog_id));
}

TEST_F(PageHost, OpenClickApplyAndClose) {
    // Add and Delete share a row 14 units down; the Saturday box is the sixth day box, with the
    // boxes 11 units apart. In en_GB, where Monday comes first, it stands for bit 5, so clicking
    // it turns workdays 31 into 31 | 32 = 63.
    const std::string add = At(78, 14, 38, 12);
    const std::string del = At(161, 14, 38, 12);
    const ui::Rect saturday = CovDatePropPageWnd::MapUnits(5, 16 + 11 * 5, 57, 10);
    const std::string box = std::to_string(saturday.left + 6) + " " + std::to_string((saturday.top + saturday.bottom) / 2);
    // The second Add gives a date already in the list and is refused. Delete then removes the row
    // the first Add selected, so the list is back to the single 26 December entry and SpecialDays
    // reads the same before and after apply.
    const HostRun r = Script(
        "clock #2026-03-07 10:30:00#\n"
        "locale en_GB\n"
        "create OVDATE.ovDateCtrl.1\n"
        "set SpecialDays \"2006-12-26 |\"\n"
        "set workdays 31\n"
        "proppage open\n"
        "answer-dialog \"Special Date\" \"\" ok field 228 \"2006-12-25\" field 229 \"Holiday\"\n"
        "proppage click " + add + "\n"
        "answer-dialog \"Special Date\" \"\" ok field 228 \"2006-12-25\" field 229 \"Again\"\n"
        "proppage click " + add + "\n"
        "proppage click " + del + "\n"
        "proppage click " + box + "\n"
        "answer-color 0x0000FF00\n"
        "proppage click " + At(231, 98, 13, 10) + "\n"
        "proppage snapshot " + Path("page.png") + "\n"
        "get SpecialDays\n"
        "proppage apply\n"
        "get SpecialDays\n"
        "get workdays\n"
        "get SpecialDayColor\n"
        "proppage close\n"
        "proppage apply\n");
    EXPECT_EQ(r.exitCode, 1) << r.err;  // the last apply, with no page open, is a script fault
    const std::vector<std::string> lines = Lines(r.out);
    // The second line names the opened page; it is taken from the output itself and checked below
    // only by its prefix.
    const std::vector<std::string> expected = {
        "locale en_GB",
        lines.size() > 1 ? lines[1] : "",
        "dialog \"Special Date\" items field 228 \"2006-12-25\" field 229 \"Holiday\" ok -> 1",
        "dialog \"Special Date\" items field 228 \"2006-12-25\" field 229 \"Again\" ok -> 1",
        "messagebox \"This date is already in list.\" \"OV Date Control\" 48 -> 1",
        // The row that Add selected is deleted after the question.
        "messagebox \"Are you sure to delete selected item(s)?\" \"OV Date Control\" 33 -> 1",
        "choose-color 0x00000000 -> 0x0000FF00",
        "= \"2006-12-26 |\"",
        "proppage apply -> ok",
        "= \"2006-12-26 |\"",
        "= 63",
        "= 65280",
    };
    ASSERT_GE(lines.size(), expected.size()) << r.out;
    EXPECT_EQ(lines[1].rfind("proppage \"General\" ", 0), 0u) << lines[1];
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    // The fault of the last apply is reported in the output as well as through the exit code.
    EXPECT_NE(r.out.find("no property page open"), std::string::npos);
    const QImage picture(m_dir.filePath("page.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(375, 165));  // 250 x 110 dialog units
}

}  // namespace
