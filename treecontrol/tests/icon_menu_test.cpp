// The owner-drawn icon menu: conversion of a menu's items, their measures, their drawing (pixel
// probes on the menu as a tracker renders it, with a strip of plain colours as icons) and the
// mnemonics. The owner below forwards the five menu messages the way the tree window does.
#include "icon_menu.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/menu.h"
#include "ui/menu_owner.h"
#include "ui/menu_tracker.h"
#include "ui/qt_bridge.h"
#include "ui/window.h"

namespace {

using ui::GetSysColor;

// Four 16 x 16 images of one colour each, with a light grey (transparent) top-left pixel.
const ui::COLORREF kStripColours[] = {ui::RGB(200, 0, 0), ui::RGB(0, 150, 0), ui::RGB(0, 0, 200),
                                      ui::RGB(150, 0, 150)};
const std::vector<std::uint16_t> kToolbar = {1, 16, 16, 5, 1, 2, 0, 3, 4};  // a separator between 2 and 3

// Builds four 16-pixel cells side by side, where cell k spans x from 16k to 16k+15. The grey is
// written after each cell is filled, so it overwrites exactly one pixel per image. The probes at
// icon offset 0, 0 rely on that pixel.
ui::Bitmap TestStrip() {
    ui::Bitmap strip(64, 16);
    for (int k = 0; k < 4; ++k) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) strip.SetPixel(16 * k + x, y, kStripColours[k]);
        strip.SetPixel(16 * k, 0, ui::RGB(0xC0, 0xC0, 0xC0));
    }
    return strip;
}

// A host window that routes the menu messages to one CIconMenu, so a tracked menu is converted,
// measured, drawn and searched for mnemonics in the same way as in the tree.
class IconMenuOwner : public ui::Window {
public:
    IconMenuOwner() { EXPECT_TRUE(icons.LoadIconStrip(kToolbar, TestStrip())); }
    CIconMenu icons;

protected:
    // The popup flag has to be set before the conversion. The records of submenu entries differ
    // between a menu bar and a popup, as the expected table of the first test shows (-4 against
    // -2).
    void OnInitMenu(ui::Menu& menu) override {
        icons.SetPopupFlag(false);
        icons.ConvertToOwnerDraw(menu);
    }
    void OnInitMenuPopup(ui::Menu& popup, unsigned, bool) override {
        icons.SetPopupFlag(true);
        icons.ConvertToOwnerDraw(popup);
    }
    void OnMeasureItem(int, ui::MeasureItemStruct& m) override { icons.MeasureMenuItem(m); }
    void OnDrawItem(int, ui::DrawItemStruct& d) override { icons.DrawMenuItem(d); }
    std::uint32_t OnMenuChar(std::uint32_t c, unsigned flags, ui::Menu& menu) override {
        // The default answer is computed first. FindMnemonicItem overwrites it only when it finds
        // an item, and leaves it untouched otherwise, as the mnemonic test checks.
        std::uint32_t answer = ui::Window::OnMenuChar(c, flags, menu);
        icons.FindMnemonicItem(c, flags, menu, answer);
        return answer;
    }
};

// A converted item's data points at its record. An item that was not converted, such as the bitmap
// item or the untitled submenu entry, yields nullptr.
const CIconMenu::ItemRecord* RecordOf(const ui::Menu& menu, int position) {
    return reinterpret_cast<const CIconMenu::ItemRecord*>(menu.GetItemData(position));
}

// --- conversion -------------------------------------------------------------------------------

TEST(IconMenu, ConvertsEveryKindOfItemOnceKeepingIdsAndStates) {
    // One expected item per menu position. A code of 99 means that the item must carry no record
    // at all.
    struct Expect {
        unsigned state;  // MF_* bits after the conversion
        unsigned id;
        int image, code;  // of the record; code 99: no record
        const char* text;
    };
    const unsigned OD = ui::MF_OWNERDRAW;
    // Both flag values run, because the flag changes only the records of submenu entries.
    // Separators get image and code -3. Submenu entries get -2 in a popup and -4 in a bar.
    // Commands get their own id as code.
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "in a popup" : "in a menu bar");
        CIconMenu icons;
        ASSERT_TRUE(icons.LoadIconStrip(kToolbar, TestStrip()));
        ui::Menu sub;
        sub.AppendMenu(ui::MF_STRING, 0x00040007, "Inner");
        ui::Menu menu;
        menu.AppendMenu(ui::MF_STRING, 0x0003000C, "&Open\tCtrl+O");
        menu.AppendMenu(ui::MF_SEPARATOR);
        menu.AppendMenu(ui::MF_STRING, sub, "&More");
        // A bitmap item is not converted: its state stays MF_BITMAP alone and it gets no record.
        menu.AppendMenu(ui::MF_BITMAP, 7, "");
        menu.AppendMenu(ui::MF_GRAYED | ui::MF_CHECKED, 0x00020005, "Gray");
        menu.AppendMenu(ui::MF_DISABLED, 0x001B0006, "Beyond the strip");
        menu.AppendMenu(ui::MF_STRING, sub, "");  // a submenu entry without text stays as it is
        icons.SetPopupFlag(popup);
        icons.ConvertToOwnerDraw(menu);

        // With this strip, id 0x0003000C maps to image 2 and 0x00020005 to image 1, while
        // 0x001B0006 falls beyond the strip and gets -1. A separator's record text is "--".
        const Expect expected[] = {
            {OD, 0x0003000C, 2, 0x0003000C, "&Open\tCtrl+O"},
            {OD | ui::MF_SEPARATOR, 0, -3, -3, "--"},
            {OD | ui::MF_POPUP, 0, popup ? -2 : -4, popup ? -2 : -4, "&More"},
            {ui::MF_BITMAP, 7, 0, 99, ""},
            {OD | ui::MF_GRAYED | ui::MF_CHECKED, 0x00020005, 1, 0x00020005, "Gray"},
            {OD | ui::MF_DISABLED, 0x001B0006, -1, 0x001B0006, "Beyond the strip"},
            {ui::MF_POPUP, 0, 0, 99, ""},
        };
        ASSERT_EQ(menu.GetMenuItemCount(), int(std::size(expected)));
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            SCOPED_TRACE(i);
            const Expect& e = expected[i];
            EXPECT_EQ(menu.GetMenuState(unsigned(i), ui::MF_BYPOSITION), e.state);
            EXPECT_EQ(menu.GetMenuItemID(i), e.id);
            const CIconMenu::ItemRecord* record = RecordOf(menu, i);
            if (e.code == 99) {
                EXPECT_EQ(record, nullptr);
                continue;
            }
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->image, e.image);
            EXPECT_EQ(record->code, e.code);
            EXPECT_EQ(record->text, e.text);
        }
        // The submenus are converted too, and before their entry: a record each.
        EXPECT_TRUE(menu.GetSubMenu(2)->GetMenuState(0, ui::MF_BYPOSITION) & OD);
        EXPECT_TRUE(menu.GetSubMenu(6)->GetMenuState(0, ui::MF_BYPOSITION) & OD);
        // Five top-level items get records (Open, the separator, More, Gray and Beyond). Each
        // submenu's "Inner" item gets one more, for 7 in all.
        const std::size_t records = icons.Records().size();
        EXPECT_EQ(records, 7u);

        // A second conversion (WM_INITMENU, then WM_INITMENUPOPUP) changes nothing.
        std::vector<std::uintptr_t> data;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) data.push_back(menu.GetItemData(i));
        // A menu can receive both WM_INITMENU and WM_INITMENUPOPUP. Items that are already
        // owner-drawn must keep their data and must not get a second record, or the record list
        // would grow with each showing.
        icons.ConvertToOwnerDraw(menu);
        EXPECT_EQ(icons.Records().size(), records);
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) EXPECT_EQ(menu.GetItemData(i), data[std::size_t(i)]);
    }
}

TEST(IconMenu, ARecordHoldsTheWholeText) {
    // 200 characters, and a text whose 127th byte falls inside a two-byte character.
    const std::string longText(200, 'x');
    // The text is 126 ASCII bytes followed by the two-byte UTF-8 "ä", so bytes 127 and 128 belong
    // to one character. Any cut at 127 bytes would split it.
    const std::string umlauts = std::string(126, 'a') + "\xC3\xA4rzte";
    CIconMenu icons;
    ui::Menu menu;
    menu.AppendMenu(ui::MF_STRING, 1, longText);
    menu.AppendMenu(ui::MF_STRING, 2, umlauts);
    icons.ConvertToOwnerDraw(menu);
    EXPECT_EQ(RecordOf(menu, 0)->text, longText);
    EXPECT_EQ(RecordOf(menu, 1)->text, umlauts);
}

TEST(IconMenu, ReleasedRecordsAreNoLongerReached) {
    CIconMenu icons;
    ui::Menu menu;
    menu.AppendMenu(ui::MF_STRING, 1, "One");
    icons.ConvertToOwnerDraw(menu);
    // This keeps the item data from before the release, so the measure below is given the data of
    // a record that no longer exists.
    const std::uintptr_t stale = menu.GetItemData(0);
    icons.ReleaseRecords();
    EXPECT_TRUE(icons.Records().empty());
    // An item that still carries the data of a released record is neither measured nor drawn.
    ui::MeasureItemStruct measure;
    measure.item_data = stale;
    // Such an item still counts as handled (true), but its size stays 0 by 0.
    EXPECT_TRUE(icons.MeasureMenuItem(measure));
    EXPECT_EQ(measure.item_width, 0u);
    EXPECT_EQ(measure.item_height, 0u);
}

TEST(IconMenu, TheTreeStripGivesImageNMinusOneForHighWordN) {
    CIconMenu icons;
    // Strip 207 holds 26 images of 16 x 16. ImageForCommand maps high word N to N - 1 only for N
    // from 1 to 26. So 0x001A0001 gives 25, while high word 27, 0 or 0xFFFF gives -1.
    ASSERT_TRUE(icons.LoadIconStrip(207));
    EXPECT_EQ(icons.ImageWidth(), 16);
    EXPECT_EQ(icons.ImageHeight(), 16);
    EXPECT_EQ(icons.ItemImages().GetImageCount(), 26);
    const struct { unsigned id; int image; } cases[] = {
        {0x0003000C, 2}, {0x00010000, 0}, {0x001A0001, 25}, {0x001B0001, -1}, {0x0000000C, -1}, {0xFFFF0001, -1}};
    for (const auto& c : cases) EXPECT_EQ(icons.ImageForCommand(c.id), c.image) << std::hex << c.id;
    // Every picture draws something on its light grey, which is transparent.
    for (int k = 0; k < 26; ++k) {
        const QImage icon = icons.ItemImages().GetIcon(k).image();
        // Counts the fully opaque pixels. More than 20 shows that the image draws something; fewer
        // than 256 shows that at least the grey is transparent.
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) opaque += qAlpha(icon.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 20) << "image " << k;
        EXPECT_LT(opaque, 256) << "image " << k;
    }
    // An unknown strip, a truncated layout and an empty bitmap are each refused with false.
    EXPECT_FALSE(icons.LoadIconStrip(208));
    const std::vector<std::uint16_t> truncated = {1, 16, 16, 5, 1, 2};
    EXPECT_FALSE(icons.LoadIconStrip(truncated, TestStrip()));
    EXPECT_FALSE(icons.LoadIconStrip(kToolbar, ui::Bitmap()));
}

// --- measures ---------------------------------------------------------------------------------

TEST(IconMenu, MeasuresSeparatorsEmptyTextsAndTextsWithIcons) {
    CIconMenu icons;
    ASSERT_TRUE(icons.LoadIconStrip(kToolbar, TestStrip()));
    ui::Menu menu;
    menu.AppendMenu(ui::MF_SEPARATOR);
    menu.AppendMenu(ui::MF_STRING, 5, "");
    menu.AppendMenu(ui::MF_STRING, 0x00010006, "Open");
    menu.AppendMenu(ui::MF_STRING, 7, "Open");  // no image: the same size
    menu.AppendMenu(ui::MF_STRING, 8, "&Open");  // the mnemonic's "&" takes no room
    // A submenu entry in a menu bar, where the popup flag is false, is measured as its text width
    // alone, with no room for an icon cell.
    menu.AppendMenu(ui::MF_STRING, ui::Menu(), "Open");  // a menu bar's entry: its text alone
    icons.SetPopupFlag(false);
    icons.ConvertToOwnerDraw(menu);
    const QFontMetrics metrics(ui::ToQFont(icons.MenuFont()));
    const int open = metrics.horizontalAdvance("Open");
    // A separator measures 10 x 6. An empty text measures 100 x 21. A popup text measures its
    // width plus 38 by 21 high, with or without an image. The "&" adds nothing: "&Open" measures
    // like "Open".
    const struct { int position; unsigned width, height; } cases[] = {
        {0, 10, 6}, {1, 100, 21}, {2, unsigned(open + 38), 21}, {3, unsigned(open + 38), 21},
        {4, unsigned(open + 38), 21}, {5, unsigned(open), 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        ui::MeasureItemStruct measure;
        measure.item_data = menu.GetItemData(c.position);
        ASSERT_TRUE(icons.MeasureMenuItem(measure));
        EXPECT_EQ(measure.item_width, c.width);
        EXPECT_EQ(measure.item_height, c.height);
    }
    // Not a menu's item: the owner's default handling.
    ui::MeasureItemStruct other;
    // A control type other than a menu's makes MeasureMenuItem return false, so the owner falls
    // back to its default handling.
    other.ctl_type = 3;
    EXPECT_FALSE(icons.MeasureMenuItem(other));
    // No record: handled, no size.
    ui::MeasureItemStruct none;
    // A default struct has no item data, so it is reported as handled with width 0.
    EXPECT_TRUE(icons.MeasureMenuItem(none));
    EXPECT_EQ(none.item_width, 0u);
}

// --- drawing ----------------------------------------------------------------------------------

// The rows of the rendered test menu: the menu's frame is 3 pixels, command rows 21 high, the
// separator 6, every row as wide as the widest.
constexpr int kFrame = 3;
constexpr int kRow = 21;
enum Row { kOpen, kBeyond, kSeparator, kDisabled, kCheckedIcon, kCheckedPlain, kRows };
// Rows after the separator move up by 21 - 6 = 15. For example, kDisabled (3) starts at 3 + 63 -
// 15 = 51, and kCheckedPlain (5) starts at 3 + 105 - 15 = 93.
int RowTop(int row) { return kFrame + kRow * row - (row > kSeparator ? kRow - 6 : 0); }

class IconMenuDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The owner window has to exist before tracking, since the tracker sends the init, measure
        // and draw messages to it.
        ASSERT_TRUE(owner.Create(nullptr, ui::Rect(0, 0, 60, 60), 0, 0));
        menu.AppendMenu(ui::MF_STRING, 0x0003000C, "&Open\tCtrl+O");  // image 2, blue
        menu.AppendMenu(ui::MF_STRING, 0x001B0001, "&Open");          // beyond the strip
        menu.AppendMenu(ui::MF_SEPARATOR);
        menu.AppendMenu(ui::MF_GRAYED, 0x00010002, "Open");           // image 0, red
        menu.AppendMenu(ui::MF_CHECKED, 0x00020003, "Checked");       // image 1, green
        menu.AppendMenu(ui::MF_CHECKED, 0x00000004, "Checked plain");
    }

    // The menu as the tracker shows it, with the item of a command highlighted.
    QImage Render(std::optional<unsigned> hover = std::nullopt) {
        ui::ScriptedMenuTracker tracker;
        ui::MenuAnswer answer;
        answer.hover = hover;
        tracker.QueueAnswer(answer);
        menu.TrackPopupMenu(ui::TPM_RETURNCMD, 0, 0, &owner, &tracker);
        const auto records = tracker.Records();
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? QImage() : records[0].picture;
    }

    // Drops the alpha channel so that pixels compare directly with COLORREF values.
    static ui::COLORREF At(const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return ui::RGB(std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p)));
    }
    // Columns of a row's band, inside the menu's frame, that hold a pixel of the colour (or
    // close to it: text is drawn smoothed).
    static bool Near(ui::COLORREF a, ui::COLORREF b) {
        // Each channel may differ by up to 40 to allow for smoothed text. For example, RGB(0, 0,
        // 200) is near RGB(30, 10, 170).
        const auto d = [](int x, int y) { return x > y ? x - y : y - x; };
        return d(ui::GetRValue(a), ui::GetRValue(b)) <= 40 && d(ui::GetGValue(a), ui::GetGValue(b)) <= 40 &&
               d(ui::GetBValue(a), ui::GetBValue(b)) <= 40;
    }
    // Scans columns from `from` up to the right frame and records a column once, at the first near
    // pixel in the row's 21-pixel band. The result is in ascending order.
    static std::vector<int> ColumnsWith(const QImage& image, int row, ui::COLORREF colour, int from = 0) {
        std::vector<int> columns;
        for (int x = from; x < image.width() - kFrame; ++x)
            for (int y = RowTop(row); y < RowTop(row) + kRow; ++y)
                if (Near(At(image, x, y), colour)) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }

    IconMenuOwner owner;
    ui::Menu menu;
};

TEST_F(IconMenuDrawing, IconsCellsChecksAndSeparatorLines) {
    const QImage plain = Render();
    const QImage hovered = Render(0x0003000C);
    ASSERT_FALSE(plain.isNull());
    const ui::COLORREF menuColour = GetSysColor(ui::COLOR_MENU);
    const ui::COLORREF face = GetSysColor(ui::COLOR_BTNFACE);
    const ui::COLORREF shadow = GetSysColor(ui::COLOR_BTNSHADOW);
    const ui::COLORREF highlight = GetSysColor(ui::COLOR_HIGHLIGHT);
    // The right edge of the items, just inside the frame. The highlight and separator probes are
    // taken 2 or 3 pixels left of it.
    const int right = plain.width() - kFrame;  // the items' right edge
    // Icons sit at 2, 2 in their 21-pixel cell.
    const auto icon = [](int row, int x, int y) { return std::pair{kFrame + 2 + x, RowTop(row) + 2 + y}; };
    const struct { const char* what; const QImage* image; std::pair<int, int> at; ui::COLORREF colour; } probes[] = {
        {"high word 3 shows image 2", &plain, icon(kOpen, 8, 8), kStripColours[2]},
        {"its transparent pixel shows the list's button face", &plain, icon(kOpen, 0, 0), face},
        {"no raised frame when not selected", &plain, {kFrame + 20, RowTop(kOpen) + 20}, menuColour},
        {"selected: a raised frame round the cell", &hovered, {kFrame + 20, RowTop(kOpen) + 20}, shadow},
        {"selected: the text rectangle in the highlight", &hovered, {right - 3, RowTop(kOpen) + 2}, highlight},
        {"selected: not the cell", &hovered, {kFrame + 10, RowTop(kOpen) + 1}, menuColour},
        {"high word 27: no icon in the cell", &plain, icon(kBeyond, 8, 8), menuColour},
        {"separator: shadow line from left + 2", &plain, {kFrame + 2, RowTop(kSeparator) + 2}, shadow},
        {"separator: not at left + 1", &plain, {kFrame + 1, RowTop(kSeparator) + 2}, menuColour},
        {"separator: up to right - 2", &plain, {right - 3, RowTop(kSeparator) + 2}, shadow},
        {"separator: not at right - 2", &plain, {right - 2, RowTop(kSeparator) + 2}, menuColour},
        {"disabled: the icon embossed in shadow", &plain, icon(kDisabled, 8, 8), shadow},
        {"checked with an image: its icon", &plain, icon(kCheckedIcon, 8, 8), kStripColours[1]},
        {"checked with an image: the sunken cell 2 up and left", &plain, {kFrame, RowTop(kCheckedIcon) + 8}, shadow},
        {"checked with an image: drawn transparently", &plain, icon(kCheckedIcon, 0, 0), menuColour},
        {"checked without an image: the check mark", &plain, {kFrame + 5, RowTop(kCheckedPlain) + 9}, ui::RGB(0, 0, 0)},
    };
    for (const auto& p : probes) {
        char got[16];
        // Formats the actual colour as six hex digits, for the failure message only.
        std::snprintf(got, sizeof got, "%06X", At(*p.image, p.at.first, p.at.second));
        EXPECT_EQ(At(*p.image, p.at.first, p.at.second), p.colour) << p.what << ": got " << got;
    }
}

TEST_F(IconMenuDrawing, TextsStartTogetherAndTheTabPartEndsFifteenPixelsBeforeTheEdge) {
    const QImage plain = Render();
    const QImage hovered = Render(0x0003000C);
    const ui::COLORREF black = GetSysColor(ui::COLOR_MENUTEXT);
    // The text starts after the frame (3), the 21-pixel cell, 1 pixel and a 2-pixel inset, which
    // gives 27.
    const int textLeft = kFrame + 21 + 1 + 2;
    // Starting at kFrame + 21 skips the icon cell, so only text pixels count.
    const std::vector<int> open = ColumnsWith(plain, kOpen, black, kFrame + 21);
    const std::vector<int> beyond = ColumnsWith(plain, kBeyond, black, kFrame + 21);
    ASSERT_FALSE(open.empty());
    ASSERT_FALSE(beyond.empty());
    // "Open" starts at the same place with and without an image, just inside the text rectangle.
    EXPECT_EQ(open.front(), beyond.front());
    EXPECT_GE(open.front(), textLeft);
    EXPECT_LE(open.front(), textLeft + 1);
    // "Ctrl+O" is right-aligned: its last pixels lie just before right - 15, none beyond.
    const int edge = plain.width() - kFrame - 15;
    EXPECT_LT(open.back(), edge);
    EXPECT_GE(open.back(), edge - 2);
    // The rows in between are empty: Open at the left, Ctrl+O at the right.
    const int beyondEnd = beyond.back();
    EXPECT_LT(beyondEnd, edge - 30);
    bool gap = true;
    // Columns 2 to 7 past the end of "Open" must hold no text pixel in the first row, so "Open"
    // and "Ctrl+O" stay apart.
    for (int x = beyondEnd + 2; x < beyondEnd + 8; ++x)
        gap = gap && std::find(open.begin(), open.end(), x) == open.end();
    EXPECT_TRUE(gap) << "the text and its tab part run together";
    // Selected, in the highlight-text colour.
    EXPECT_FALSE(ColumnsWith(hovered, kOpen, GetSysColor(ui::COLOR_HIGHLIGHTTEXT), textLeft).empty());
    EXPECT_TRUE(ColumnsWith(hovered, kOpen, black, textLeft).empty());
}

TEST_F(IconMenuDrawing, ADisabledTextIsEtchedAndOnTheHighlightInTheMenuColour) {
    const QImage plain = Render();
    const QImage hovered = Render(0x00010002);
    const int textLeft = kFrame + 22;
    // Unselected, the disabled text appears in the grey-text colour and never in the menu-text
    // colour.
    EXPECT_FALSE(ColumnsWith(plain, kDisabled, GetSysColor(ui::COLOR_GRAYTEXT), textLeft).empty());
    EXPECT_TRUE(ColumnsWith(plain, kDisabled, GetSysColor(ui::COLOR_MENUTEXT), textLeft).empty());
    // Its icon is not in its own colour, hovered or not.
    EXPECT_TRUE(ColumnsWith(plain, kDisabled, kStripColours[0]).empty());
    EXPECT_TRUE(ColumnsWith(hovered, kDisabled, kStripColours[0]).empty());
    // On the highlight the text is in the menu colour, with no grey.
    EXPECT_FALSE(ColumnsWith(hovered, kDisabled, GetSysColor(ui::COLOR_MENU), textLeft + 2).empty());
    EXPECT_TRUE(ColumnsWith(hovered, kDisabled, GetSysColor(ui::COLOR_GRAYTEXT), textLeft).empty());
    EXPECT_EQ(At(hovered, plain.width() - kFrame - 3, RowTop(kDisabled) + 2), GetSysColor(ui::COLOR_HIGHLIGHT));
}

TEST_F(IconMenuDrawing, ASelectedItemWithoutImageIsHighlightedFromItsLeftEdgePlusOne) {
    const QImage hovered = Render(0x001B0001);
    // Without an image, the highlight covers the cell too, starting 1 pixel inside the item. The
    // frame column itself keeps the menu colour.
    EXPECT_EQ(At(hovered, kFrame + 1, RowTop(kBeyond) + 10), GetSysColor(ui::COLOR_HIGHLIGHT));
    EXPECT_EQ(At(hovered, kFrame, RowTop(kBeyond) + 10), GetSysColor(ui::COLOR_MENU));
}

// --- mnemonics --------------------------------------------------------------------------------

TEST(IconMenu, MnemonicsFindTheLowestItemInAnyCase) {
    CIconMenu icons;
    ui::Menu menu;
    // "&Print" at position 1 and "&Print copy" at position 3 share a mnemonic. The cases below
    // expect 3, the lower of the two on screen.
    menu.AppendMenu(ui::MF_STRING, 11, "&Open\tCtrl+O");
    menu.AppendMenu(ui::MF_STRING, 12, "&Print");
    menu.AppendMenu(ui::MF_SEPARATOR);
    menu.AppendMenu(ui::MF_STRING, 13, "&Print copy");
    // The mnemonic is a two-byte UTF-8 character. Both "ä" and "Ä" find it, so case is compared on
    // the decoded character rather than on the bytes.
    menu.AppendMenu(ui::MF_STRING, 14, "\xC3\x84rzte &\xC3\x84ndern");  // "Ärzte &Ändern"
    menu.AppendMenu(ui::MF_STRING, 15, "No mnemonic");
    icons.ConvertToOwnerDraw(menu);
    menu.AppendMenu(ui::MF_STRING, 16, "&Zoom");  // added after the conversion: not owner-drawn
    const std::uint32_t untouched = 0x12345678;
    // 'n' finds nothing because "No mnemonic" has no "&". 'z' finds nothing because "&Zoom" has no
    // record. A typed "&" finds nothing. A miss must leave the answer at its prior value.
    const struct { char32_t typed; int position; } cases[] = {
        {U'o', 0}, {U'O', 0}, {U'p', 3}, {U'P', 3}, {U'\u00E4', 4}, {U'\u00C4', 4},
        {U'n', -1}, {U'z', -1}, {U'x', -1}, {U'&', -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(unsigned(c.typed)));
        std::uint32_t answer = untouched;
        // A hit returns true with an MNC_EXECUTE answer for the item's position. A miss returns
        // false.
        EXPECT_EQ(icons.FindMnemonicItem(c.typed, ui::MF_POPUP, menu, answer), c.position >= 0);
        EXPECT_EQ(answer, c.position >= 0 ? ui::MakeMenuCharAnswer(ui::MNC_EXECUTE, unsigned(c.position)) : untouched);
    }
}

TEST(IconMenu, ATypedCharacterChoosesThroughTheTrackedMenu) {
    IconMenuOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, ui::Rect(0, 0, 60, 60), 0, 0));
    ui::Menu menu;
    menu.AppendMenu(ui::MF_STRING, 0x0003000C, "&Open\tCtrl+O");
    menu.AppendMenu(ui::MF_STRING, 21, "&Mail");
    menu.AppendMenu(ui::MF_GRAYED, 22, "&Fax");
    // 'o' and 'M' choose their commands. 'f' matches only a grayed item, and 'q' matches nothing,
    // so in both cases tracking returns 0.
    const struct { char32_t key; unsigned chosen; } cases[] = {{U'o', 0x0003000C}, {U'M', 21}, {U'f', 0}, {U'q', 0}};
    for (const auto& c : cases) {
        ui::ScriptedMenuTracker tracker;
        ui::MenuAnswer answer;
        answer.key = c.key;
        tracker.QueueAnswer(answer);
        EXPECT_EQ(unsigned(menu.TrackPopupMenu(ui::TPM_RETURNCMD, 0, 0, &owner, &tracker)), c.chosen)
            << unsigned(c.key);
    }
    // The menu was converted at its first showing only.
    EXPECT_EQ(owner.icons.Records().size(), 3u);
}

}  // namespace
