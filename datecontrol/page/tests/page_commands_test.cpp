// Add, Edit and Delete with their messages, the "Special Date" dialog's refusal of "|", and the
// colour buttons with their swatches.
#include <chrono>
#include <ctime>

#include <QImage>
#include <QPixmap>

#include "os/fake_clock.h"
#include "page_fixture.h"

namespace {

using Kind = ui::ScriptedDialogService::Record::Kind;

// Only the message boxes, in the order they were shown.
std::vector<ui::ScriptedDialogService::Record> Boxes(const ui::ScriptedDialogService& dialogs) {
    std::vector<ui::ScriptedDialogService::Record> boxes;
    for (const auto& r : dialogs.Records()) {
        if (r.kind == Kind::MessageBox) boxes.push_back(r);
    }
    return boxes;
}

os::FakeClock::time_point Local(int y, int m, int d, int h) {
    return os::local_time_point(y, m, d, h);
}

class Commands : public PageFixture {
protected:
    // The fake clock gives the dialog's default date, 2026-03-07.
    void SetUp() override { os::use_clock(&clock); }
    void TearDown() override {
        // The real clock is restored before the fixture tears down the page.
        os::use_clock(nullptr);
        PageFixture::TearDown();
    }
    os::FakeClock clock{Local(2026, 3, 7, 10)};
};

TEST_F(Commands, AddedDaysAreSortedAndSavedWithABlankForNoDescription) {
    Open();
    AnswerSpecialDate("2006-12-26", "");
    // 227 is the Add button.
    Press(227);
    AnswerSpecialDate("2006-12-25", "Holiday");
    Press(227);
    // With no date given the dialog keeps its start, now.
    AnswerSpecialDate("", "Today");
    Press(227);
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(1, 1), "");  // stays empty in the list
    ASSERT_TRUE(page.apply());
    // The rows are saved in date text order; the row with no description gets the blank.
    EXPECT_EQ(SpecialDays(), "2006-12-25Holiday|2006-12-26 |2026-03-07Today|");
    EXPECT_TRUE(Boxes(dialogs).empty());
}

TEST_F(Commands, CancelledAddChangesNothing) {
    Open();
    // The last argument cancels the dialog.
    AnswerSpecialDate("2006-12-26", "x", false);
    Press(227);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_FALSE(page.is_dirty());
}

TEST_F(Commands, AddingAListedDateShowsTheMessageAndSelectsTheRow) {
    // After sorting, the date repeated by the Add is row 1.
    control->put("SpecialDays", automation::Variant("2006-12-24Eve|2006-12-25Holiday|"));
    Open();
    AnswerSpecialDate("2006-12-25", "Again");
    Press(227);
    ASSERT_EQ(Boxes(dialogs).size(), 1u);
    EXPECT_EQ(Boxes(dialogs)[0].text, "This date is already in list.");
    EXPECT_EQ(Boxes(dialogs)[0].caption, "OV Date Control");
    EXPECT_EQ(Boxes(dialogs)[0].flags, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    EXPECT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(List().GetNextItem(-1, ui::LVNI_SELECTED), 1);
}

TEST_F(Commands, EditAndDeleteWithoutSelectionTellTheUser) {
    control->put("SpecialDays", automation::Variant("2006-12-25Holiday|"));
    Open();
    // 228 and 229 are Edit and Delete, pressed with no row selected.
    Press(228);
    Press(229);
    const auto boxes = Boxes(dialogs);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Please select item to edit.");
    EXPECT_EQ(boxes[1].text, "Please select item to delete.");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "OV Date Control");
        EXPECT_EQ(box.flags, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(List().GetItemCount(), 1);
}

TEST_F(Commands, EditKeepsTheRowInPlaceAndAllowsARepeatedDate) {
    control->put("SpecialDays", automation::Variant("2006-12-24Eve|2006-12-25Holiday|2006-12-31Year end|"));
    Open();
    List().SetItemSelected(0, true);
    AnswerSpecialDate("2006-12-31", "Also");
    Press(228);
    EXPECT_TRUE(Boxes(dialogs).empty());
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(0, 0), "2006-12-31");
    EXPECT_EQ(List().GetItemText(0, 1), "Also");
    ASSERT_TRUE(page.apply());
    // Row 0 keeps its place, so the saved text repeats 2006-12-31 and is not in date order.
    EXPECT_EQ(SpecialDays(), "2006-12-31Also|2006-12-25Holiday|2006-12-31Year end|");
}

TEST_F(Commands, EditOpensOnTheRowsDate) {
    control->put("SpecialDays", automation::Variant("2006-12-25Holiday|"));
    Open();
    List().SetItemSelected(0, true);
    AnswerSpecialDate("", "Holiday 2");  // OK on the date the dialog shows
    Press(228);
    // The date parsed from the row was shown and accepted unchanged.
    EXPECT_EQ(List().GetItemText(0, 0), "2006-12-25");
    EXPECT_EQ(List().GetItemText(0, 1), "Holiday 2");
}

TEST_F(Commands, AMalformedRowOpensOnToday) {
    // None of these date texts is a valid ten-character "YYYY-MM-DD" date, so each opens on the
    // fake clock's date.
    for (const char* text : {"ab|", "2006-1x-25a|", "2006-02-30b|", "20061225cc|"}) {
        control->put("SpecialDays", automation::Variant(text));
        Open();
        List().SetItemSelected(0, true);
        AnswerSpecialDate("", "fixed");
        Press(228);
        EXPECT_EQ(List().GetItemText(0, 0), "2026-03-07") << text;
        // Deactivating destroys the window so the next Open creates and loads a new one.
        page.deactivate();
    }
}

TEST_F(Commands, ADescriptionWithABarIsRefused) {
    Open();
    AnswerSpecialDate("2006-12-25", "Holiday|2006-12-26");
    Press(227);
    const auto boxes = Boxes(dialogs);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The description cannot contain \"|\".");
    EXPECT_EQ(boxes[0].caption, "OV Date Control");
    // The dialog stayed open after OK and was cancelled: nothing added.
    EXPECT_EQ(List().GetItemCount(), 0);
}

TEST_F(Commands, DeleteRemovesEverySelectedRowAfterOneConfirmation) {
    control->put("SpecialDays", automation::Variant("2006-01-01a|2006-02-02b|2006-03-03c|2006-04-04d|"));
    Open();
    // The first Delete is cancelled and keeps all four rows; the second deletes rows 0, 2 and 3
    // after one confirmation.
    for (int row : {0, 2, 3}) List().SetItemSelected(row, true);
    dialogs.QueueMessageBoxAnswer(ui::IDCANCEL);
    Press(229);
    EXPECT_EQ(List().GetItemCount(), 4);
    dialogs.QueueMessageBoxAnswer(ui::IDOK);
    Press(229);
    const auto boxes = Boxes(dialogs);
    ASSERT_EQ(boxes.size(), 2u);
    // Box 0 is the cancelled confirmation.
    EXPECT_EQ(boxes[1].text, "Are you sure to delete selected item(s)?");
    EXPECT_EQ(boxes[1].flags, ui::MB_OKCANCEL | ui::MB_ICONQUESTION);
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, 0), "2006-02-02");
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(SpecialDays(), "2006-02-02b|");
}

QColor PixelAt(QWidget& window, const ui::Rect& r) {
    const QImage image = window.grab().toImage();
    // The pixel at the rectangle's centre of a grab of the window.
    return image.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(Commands, ColourButtonsOpenOnZeroAndPaintTheirSwatch) {
    control->put("NonWorkingDayColor", automation::Variant(int32_t{0x00FF0000}));  // blue
    CovDatePropPageWnd& wnd = Open();
    // The low byte holds red, so 0x00FF0000 is painted as (0, 0, 255).
    EXPECT_EQ(PixelAt(wnd, wnd.SwatchRect(215)), QColor(0, 0, 255));
    dialogs.QueueColorAnswer(ui::RGB(0, 200, 0));
    Press(215);
    dialogs.QueueColorAnswer(std::nullopt);
    Press(216);
    std::vector<ui::COLORREF> initial;
    for (const auto& r : dialogs.Records()) {
        // A colour record's flags hold the colour the chooser opened on.
        if (r.kind == Kind::Color) initial.push_back(r.flags);
    }
    EXPECT_EQ(initial, (std::vector<ui::COLORREF>{0, 0}));
    // 213 is the hidden edit that carries the non-working day colour.
    EXPECT_EQ(dynamic_cast<ui::Edit&>(*wnd.GetDlgItem(213)).GetWindowText(), std::to_string(ui::RGB(0, 200, 0)));
    EXPECT_EQ(PixelAt(wnd, wnd.SwatchRect(215)), QColor(0, 200, 0));
    const uint32_t special_before = static_cast<uint32_t>(control->get("SpecialDayColor").to_i4());
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(control->get("NonWorkingDayColor").to_i4(), static_cast<int32_t>(ui::RGB(0, 200, 0)));
    // The cancelled chooser for button 216 leaves the special day colour as it was after apply.
    EXPECT_EQ(static_cast<uint32_t>(control->get("SpecialDayColor").to_i4()), special_before);
}

}  // namespace
