// Loading the page from the control and saving it back: working days by locale, colours and the
// special-days list, and the text left as it was by load and apply cycles.
#include <string>
#include <vector>

#include <QDate>

#include "page_fixture.h"

namespace {

struct DaysCase {
    const char* locale;
    int workdays;
    std::vector<std::string> captions;  // boxes 205 to 211
    std::vector<bool> checked;
};

class WorkingDays : public PageFixture, public ::testing::WithParamInterface<DaysCase> {};

TEST_P(WorkingDays, BoxesFollowTheLocaleAndTheBits) {
    const DaysCase& c = GetParam();
    control->put("workdays", automation::Variant(c.workdays));
    Open(c.locale);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(Box(k).GetWindowText(), c.captions[k]) << k;
        EXPECT_EQ(Box(k).GetCheck() == ui::BST_CHECKED, c.checked[k]) << k;
    }
    // Unchanged boxes save the same bits.
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(control->get("workdays").to_i4(), c.workdays);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, WorkingDays,
    ::testing::Values(
        DaysCase{"en_GB", 31,
                 {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
                 {true, true, true, true, true, false, false}},
        DaysCase{"en_US", 31,
                 {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
                 {true, true, true, true, true, false, false}},
        DaysCase{"de_DE", 0x41,
                 {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
                 {true, false, false, false, false, false, true}}));

TEST_F(PageFixture, ClickedBoxesSaveTheirBits) {
    control->put("workdays", automation::Variant(int32_t{31}));
    Open();
    for (int k = 0; k < 7; ++k) {
        if (Box(k).GetCheck() == ui::BST_CHECKED) Box(k).Click();
    }
    EXPECT_TRUE(page.is_dirty());
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(control->get("workdays").to_i4(), 0);
    Box(6).Click();
    Box(1).Click();
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(control->get("workdays").to_i4(), (1 << 6) | (1 << 1));
}

TEST_F(PageFixture, ListRowsComeFromSplitSpecialDays) {
    control->put("SpecialDays", automation::Variant("  2006-12-26 ||2006-12-25Holiday|||x|  "));
    Open();
    ui::ListView& list = List();
    ASSERT_EQ(list.GetItemCount(), 3);
    // Sorted by the date text; a blank description stays a blank; a short piece is its own row.
    EXPECT_EQ(list.GetItemText(0, 0), "2006-12-25");
    EXPECT_EQ(list.GetItemText(0, 1), "Holiday");
    EXPECT_EQ(list.GetItemText(1, 0), "2006-12-26");
    EXPECT_EQ(list.GetItemText(1, 1), " ");
    EXPECT_EQ(list.GetItemText(2, 0), "x");
    EXPECT_EQ(list.GetItemText(2, 1), "");
    EXPECT_EQ(list.GetColumnHeading(0), "Date");
    EXPECT_EQ(list.GetColumnHeading(1), "Description");
    EXPECT_EQ(list.GetColumnWidth(0), 70);
    EXPECT_EQ(list.GetColumnWidth(1), 150);
    EXPECT_TRUE(list.GetExtendedListViewStyle() & ui::LVS_EX_FULLROWSELECT);
}

TEST_F(PageFixture, ALongListLoadsSortedAndIsWrittenInDateOrder) {
    // 100,000 days from 1 January 1800 in date order, as the page writes them, and one more
    // entry for the first day at the end: it takes its place after the equal one. A page that
    // scanned the whole list for every row it put in took minutes here, past the time-out of
    // these tests (datecontrol/page/CMakeLists.txt).
    constexpr int kDays = 100000;
    std::vector<std::string> entries;
    QDate day(1800, 1, 1);
    for (int i = 0; i < kDays; ++i, day = day.addDays(1))
        entries.push_back(day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "d" + std::to_string(i) + "|");
    std::string text;
    for (const std::string& entry : entries) text += entry;
    control->put("SpecialDays", automation::Variant(text + "1800-01-01again|"));
    Open();
    ui::ListView& list = List();
    ASSERT_EQ(list.GetItemCount(), kDays + 1);
    EXPECT_EQ(list.GetItemText(0, 1), "d0");
    EXPECT_EQ(list.GetItemText(1, 0), "1800-01-01");
    EXPECT_EQ(list.GetItemText(1, 1), "again");
    EXPECT_EQ(list.GetItemText(kDays, 1), "d" + std::to_string(kDays - 1));
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(SpecialDays(), entries[0] + "1800-01-01again|" + text.substr(entries[0].size()));
}

// Texts that the page must give back exactly after loading and applying, twice over.
class Cycles : public PageFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(Cycles, LoadAndApplyLeaveTheTextAsItIs) {
    control->put("SpecialDays", automation::Variant(GetParam()));
    Open();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(page.apply());
        page.set_objects({control});  // the frame loads the page again
    }
    EXPECT_EQ(SpecialDays(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cycles,
    ::testing::Values(std::string("2006-12-25Holiday|2006-12-26 |"),
                      // A description longer than any fixed buffer is kept whole.
                      "2007-01-01" + std::string(450, 'n') + "|",
                      // Malformed short entries come back as they were, not padded each time.
                      std::string("2006-12-25 Eve |abc|abcd |"), std::string("")));

TEST_F(PageFixture, ColoursLoadAndSaveAsTheirBits) {
    control->put("NonWorkingDayColor", automation::Variant(int32_t{0x00123456}));
    control->put("SpecialDayColor", automation::Variant(static_cast<int32_t>(0x80000005u)));
    Open();
    EXPECT_EQ(page.Window()->NonWorkingDayColor(), 0x00123456u);
    EXPECT_EQ(page.Window()->SpecialDayColor(), 0x80000005u);
    control->put("NonWorkingDayColor", automation::Variant(int32_t{0}));
    control->put("SpecialDayColor", automation::Variant(int32_t{0}));
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(control->get("NonWorkingDayColor").to_i4(), 0x00123456);
    EXPECT_EQ(static_cast<uint32_t>(control->get("SpecialDayColor").to_i4()), 0x80000005u);
}

}  // namespace
