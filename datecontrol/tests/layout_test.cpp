// The layout pass, the face and the edit height, over real offscreen windows and pictures
// drawn without a window, in the three looks.
#include "layout_fixture.h"

#include "ui/bitmap.h"
#include "ui/dc.h"

namespace {

// COLORREF keeps red in the low byte: 0x0000FF gives QColor(255, 0, 0), which is why the flat
// border set to 0x0000FF reads as pure red.
QColor Qc(ui::COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int TextHeightOf(const ui::Font& font) {
    // A 1 by 1 bitmap is enough for a device context to select the font into and report its
    // metrics.
    ui::Bitmap probe(1, 1);
    ui::DC dc(probe);
    dc.SelectObject(font);
    return dc.GetTextMetrics().height;
}

// Pixels in the rectangle that are not the colour.
int PixelsOtherThan(const QImage& image, const QRect& r, QColor colour) {
    int n = 0;
    // QRect's right and bottom are inclusive, so the loops run with <= and cover every pixel of r.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += image.pixelColor(x, y) != colour;
    return n;
}

// The window's rectangle in its parent's client coordinates.
QRect InParent(ui::Window* w) {
    // GetWindowRect is in screen coordinates; converting through the parent gives positions
    // comparable with the layout's rectangles.
    const ui::Rect r = w->GetParent()->ScreenToClient(w->GetWindowRect());
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

using DateLayout = LayoutFixture;

TEST_F(DateLayout, EditHeightAtTheBoundsOfItsRule) {
    const int text = TextHeightOf(Ctl().StockFont());
    // Integer arithmetic: a text height of 16 gives a natural height of 24, and 15 gives 22.
    const int natural = text + text / 2;
    ASSERT_GT(text, 0);
    struct Case { int type, orientation, spacing, height, expected; };
    const Case cases[] = {
        {2, 0, 3, 2 * natural + 3, natural},          // just room for two natural edits
        {2, 0, 3, 2 * natural + 2, natural},          // one pixel short: natural
        {2, 0, 3, 2 * natural + 10, natural + 3},     // (H - 3) / 2, rounded down
        {2, 0, 0, 100, 50},
        {2, 1, 3, 100, 100},                          // horizontal: the whole height
        {1, 0, 3, natural, natural},
        {1, 0, 3, natural - 1, natural},              // never below natural
        {1, 0, 3, 40 + natural, 40 + natural},
    };
    // Design mode, because ControlType can be set only then; in user mode it fails with error 380.
    m_site.userMode = false;
    for (const Case& c : cases) {
        Ctl().put("ControlType", Variant(c.type));
        Ctl().put("Orientation", Variant(static_cast<std::int16_t>(c.orientation)));
        Ctl().put("DateSpacing", Variant(static_cast<std::int16_t>(c.spacing)));
        // Called directly, with no window, so each case sets only the height from H; the button's
        // width and height must follow it exactly.
        Ctl().ComputeEditHeight(c.height);
        EXPECT_EQ(Ctl().m_editHeight, c.expected) << c.type << "/" << c.orientation << " H=" << c.height;
        EXPECT_EQ(Ctl().ButtonWidth(), c.expected);
        EXPECT_EQ(Ctl().ButtonHeight(), c.expected);
    }
}

// For a vertical range the edits are w minus the button minus the spacing wide: 200 - 48 - 3 =
// 149, with the button at 152. For a horizontal range (300 - 24 - 3) / 2 = 136 per edit, the end
// one at 139.
TEST_F(DateLayout, ChildrenPlacedByModeOrientationAndLook) {
    struct Case {
        const char* name;
        ui::ThemeMode mode;
        int type, orientation, w, h;
        bool showButton;
        QRect start, end, button;  // the button in its parent's client coordinates
        // True in single mode, where the button is a child of the start edit and sits at 177
        // inside its 200 pixels; false for a range, where it is a sibling.
        bool buttonInStartEdit;
    };
    // Range vertical 200 x 100, spacing 3: two edits of (100 - 3) / 2 = 48, the end one at 51.
    const Case cases[] = {
        {"single themed", ui::ThemeMode::Themed, 1, 0, 200, 24, true, {0, 0, 200, 24}, {}, {177, 1, 22, 22}, true},
        {"single classic", ui::ThemeMode::None, 1, 0, 200, 24, true, {0, 0, 200, 24}, {}, {177, 2, 21, 21}, true},
        {"single no button", ui::ThemeMode::Themed, 1, 0, 200, 24, false, {0, 0, 200, 24}, {}, {177, 1, 0, 0}, true},
        {"range vertical", ui::ThemeMode::Themed, 2, 0, 200, 100, true, {0, 0, 149, 48}, {0, 51, 149, 48},
         {152, 25, 48, 48}, false},
        {"range horizontal", ui::ThemeMode::Unthemed, 2, 1, 300, 24, true, {0, 0, 136, 24}, {139, 0, 136, 24},
         {276, 0, 24, 24}, false},
    };
    // Each case gets a fresh control and look, so no property or theme state leaks from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLook look(c.mode);
        m_control = std::make_shared<CovDateCtrl>();
        m_control->set_site(&m_site);
        m_site.userMode = false;
        Ctl().init_new();
        // ForceXPStyle is turned off only for the classic look; the other cases keep whatever
        // init_new gave.
        if (c.mode == ui::ThemeMode::None) Ctl().put("ForceXPStyle", Variant(false));
        Ctl().put("ControlType", Variant(c.type));
        Ctl().put("Orientation", Variant(static_cast<std::int16_t>(c.orientation)));
        Ctl().put("ShowCalendarButton", Variant(c.showButton));
        m_site.userMode = true;
        AttachPlainEdits();
        Show(c.w, c.h);
        ASSERT_TRUE(m_startEdit->HasWindow());
        EXPECT_EQ(InParent(&m_startEdit->edit), c.start);
        EXPECT_EQ(m_endEdit->HasWindow(), c.type == 2);
        if (c.type == 2) { EXPECT_EQ(InParent(&m_endEdit->edit), c.end); }
        CCalendarButton* button = RealButton();
        ASSERT_TRUE(button && button->IsWindow());
        // The button keeps the child id 3 even when hidden at a size of 0.
        EXPECT_EQ(button->GetDlgCtrlID(), 3);
        EXPECT_EQ(InParent(button), c.button);
        EXPECT_EQ(button->GetParent() == &m_startEdit->edit, c.buttonInStartEdit);
        // Single mode narrows the start edit's text by the button.
        EXPECT_EQ(m_startEdit->marginRight, c.type == 1 ? Ctl().ButtonWidth() : 0);
        // Destroying the control's window must take both the edit's and the button's windows with
        // it, before the host goes.
        Ctl().destroy_window();
        EXPECT_FALSE(m_startEdit->HasWindow());
        EXPECT_FALSE(button->IsWindow());
        m_host.reset();
    }
}

TEST_F(DateLayout, APassRepeatedMovesNothingAndBuildsNoNewFont) {
    AttachPlainEdits();
    Show(160, 24);
    const int fonts = m_startEdit->fonts;
    const int dates = m_startEdit->dates;
    // Show runs the first pass, which hands the edit exactly one font.
    EXPECT_EQ(fonts, 1);
    Layout();
    Layout();
    EXPECT_EQ(m_startEdit->fonts, fonts);  // an equal font is not handed on
    EXPECT_EQ(m_startEdit->dates, dates);  // made once; later passes only place it
    // A copy of the current font at 14 points, wrapped in a font object so it can be assigned
    // through the Font property.
    automation::FontDesc bigger = Ctl().Font();
    bigger.point_size = 14;
    auto font = std::make_shared<automation::FontObject>();
    font->set_font(bigger);
    Ctl().put("Font", Variant(std::static_pointer_cast<automation::Dispatch>(font)));
    Layout();
    EXPECT_EQ(m_startEdit->fonts, fonts + 1);
    // After the change the edit's font height matches StockFont's, so StockFont follows the Font
    // property.
    EXPECT_EQ(m_startEdit->edit.GetFont().height, Ctl().StockFont().height);
}

// The check box needs 16 pixels of left margin in each edit of a range; ControlType is set in
// design mode.
TEST_F(DateLayout, CheckBoxRoomOnTheLeftOfTheEdits) {
    m_site.userMode = false;
    Ctl().put("CheckBox", Variant(true));
    Ctl().put("ControlType", Variant(2));
    AttachPlainEdits();
    Show(200, 60);
    EXPECT_EQ(m_startEdit->marginLeft, 16);
    EXPECT_EQ(m_endEdit->marginLeft, 16);
}

TEST_F(DateLayout, FaceFramesInTheThreeLooks) {
    const int w = 200, h = 24;
    Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 7)}));
    struct Case { const char* name; ui::ThemeMode mode; bool force, flat; };
    const Case cases[] = {
        {"themed", ui::ThemeMode::Themed, true, false},
        {"flat", ui::ThemeMode::None, false, true},
        {"classic", ui::ThemeMode::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLook look(c.mode);
        Ctl().put("ForceXPStyle", Variant(c.force));
        Ctl().put("FlatDateEdit", Variant(c.flat));
        // 0x0000FF is red in COLORREF byte order, so the flat frame is checked against QColor(255,
        // 0, 0).
        Ctl().put("FlatBorderColor", Variant(0x0000FF));
        const QImage face = Face(w, h);
        if (std::string(c.name) == "themed") {
            CThemeApi& api = CThemeApi::Get();
            // Part 1, state 1 of the COMBOBOX theme gives the border colour the themed frame must
            // use on its left and right edges.
            ui::HTHEME theme = api.OpenThemeData(nullptr, "COMBOBOX");
            ASSERT_TRUE(theme);
            ui::COLORREF border = 0;
            api.GetThemeColor(theme, 1, 1, ui::TMT_BORDERCOLOR, &border);
            api.CloseThemeData(theme);
            EXPECT_EQ(face.pixelColor(0, 12), Qc(border));
            EXPECT_EQ(face.pixelColor(w - 1, 3), Qc(border));
        } else if (std::string(c.name) == "flat") {
            EXPECT_EQ(face.pixelColor(0, 12), QColor(255, 0, 0));
            EXPECT_EQ(face.pixelColor(60, h - 1), QColor(255, 0, 0));
        } else {
            // The classic frame has two pixel rings: the shadow outside the dark shadow on the
            // left, the highlight outside the light on the bottom.
            EXPECT_EQ(face.pixelColor(0, 12), Qc(ui::GetSysColor(ui::COLOR_BTNSHADOW)));
            EXPECT_EQ(face.pixelColor(1, 12), Qc(ui::GetSysColor(ui::COLOR_3DDKSHADOW)));
            EXPECT_EQ(face.pixelColor(60, h - 1), Qc(ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT)));
            EXPECT_EQ(face.pixelColor(60, h - 2), Qc(ui::GetSysColor(ui::COLOR_3DLIGHT)));
        }
        // The box is filled with BackColor and the date is written in it, left of the button.
        const QColor fill = Qc(CovDateCtrl::TranslateColor(Ctl().m_backColor));
        EXPECT_EQ(face.pixelColor(5, 5), fill);
        EXPECT_GT(PixelsOtherThan(face, QRect(20, 4, 140, 16), fill), 20);
        // The button at the right is not the box's fill.
        EXPECT_GT(PixelsOtherThan(face, QRect(w - 20, 4, 16, 16), fill), 20);
        // Every pixel of the picture is painted; no magenta is left.
        EXPECT_EQ(PixelsOtherThan(face, QRect(0, 0, w, h), QColor(Qt::magenta)), w * h);
    }
}

TEST_F(DateLayout, FaceOfADisabledControlAndOfNoDate) {
    ScopedLook look(ui::ThemeMode::None);
    Ctl().put("ForceXPStyle", Variant(false));
    // An empty string clears the date, so the box is filled with BackColor and no text is drawn.
    Ctl().put("StartDate", Variant(""));
    const QColor fill = Qc(CovDateCtrl::TranslateColor(Ctl().m_backColor));
    EXPECT_EQ(PixelsOtherThan(Face(200, 24), QRect(4, 4, 150, 16), fill), 0);  // no date, no text
    Ctl().put("Enabled", Variant(false));
    // A disabled face fills the box with the inactive border colour instead of BackColor.
    EXPECT_EQ(Face(200, 24).pixelColor(5, 5), Qc(ui::GetSysColor(ui::COLOR_INACTIVEBORDER)));
}

TEST_F(DateLayout, RangeFaceWithCheckBoxesShowsWhichDateIsSet) {
    ScopedLook look(ui::ThemeMode::None);
    m_site.userMode = false;
    Ctl().put("ForceXPStyle", Variant(false));
    Ctl().put("ControlType", Variant(2));
    Ctl().put("CheckBox", Variant(true));
    Ctl().put("StartDate", Variant(automation::Date{DateOf(2026, 3, 7)}));
    Ctl().put("EndDate", Variant(""));
    const QImage face = Face(200, 100);  // boxes of 48 at 0 and 51
    // The check marks: the same box, ticked in the start box only.
    const QRect startMark(3, 3, 9, 9), endMark(3, 54, 9, 9);
    int differ = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            differ += face.pixelColor(startMark.x() + x, startMark.y() + y) != face.pixelColor(endMark.x() + x, endMark.y() + y);
    // More than 4 differing pixels show that one box is ticked and the other is not.
    EXPECT_GT(differ, 4);
    const QColor fill = Qc(CovDateCtrl::TranslateColor(Ctl().m_backColor));
    EXPECT_EQ(PixelsOtherThan(face, QRect(20, 58, 100, 30), fill), 0);  // no end date text
}

// Format 0 and 1 use the locale's short and long pictures; 2 uses CustomFormat.
TEST_F(DateLayout, FormatDateTextGoesThroughOneFormatter) {
    struct Case { const char* locale; std::int32_t format; const char* custom; const char* text; };
    const Case cases[] = {
        {"en_US", 0, "", "3/7/26"},  // the layer's short pictures
        {"de_DE", 0, "", "07.03.26"},
        {"de_DE", 1, "", "Samstag, 7. März 2026"},
        {"en_US", 2, "MMMM d, yyyy HH:mm", "March 7, 2026 15:45"},  // no time field read in "March"
        {"en_US", 2, "'#1' dddd hh:mm tt", "#1 Saturday 03:45 PM"},
        {"en_US", 2, "#2 d", "#2 7"},
        {"hu_HU", 2, "MMMM", "március"},
    };
    const double date = DateOf(2026, 3, 7, 15, 45);
    for (const Case& c : cases) {
        // The default locale is changed for each case, so every formatter call reads it at call
        // time.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Ctl().put("Format", Variant(c.format));
        Ctl().put("CustomFormat", Variant(c.custom));
        EXPECT_EQ(Ctl().FormatDateText(date), c.text) << c.locale << " " << c.custom;
    }
    // A date of 0.0 counts as no date and formats as the empty string.
    EXPECT_EQ(Ctl().FormatDateText(0.0), "");
}

namespace {
// An edit whose placing draws another control: a pass inside a pass, of any instance.
class FakeReenteringEdit : public FakePlainEditLink {
public:
    using FakePlainEditLink::FakePlainEditLink;
    CovDateCtrl* other = nullptr;
    // Stays at -1 until PlaceEdit runs, so 0 proves it ran and drew nothing.
    int drawnPixels = -1;
    void PlaceEdit(const ui::Rect& rect, bool bottom) override {
        FakePlainEditLink::PlaceEdit(rect, bottom);
        QImage image(60, 24, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        other->DrawWindowless(painter, QRect(0, 0, 60, 24));
        // Counts the pixels the other control's drawing changed during this control's pass.
        drawnPixels = PixelsOtherThan(image, QRect(0, 0, 60, 24), QColor(Qt::magenta));
    }
};
}  // namespace

// The other control draws nothing while this one is inside a pass, so the guard covers every
// instance, not just the one in its pass.
TEST_F(DateLayout, APassInsideAPassReturnsAtOnce) {
    CovDateCtrl other;
    auto edit = std::make_unique<FakeReenteringEdit>(Ctl());
    FakeReenteringEdit* reentering = edit.get();
    reentering->other = &other;
    // Only a start edit is attached; the end link is null.
    Ctl().AttachEdits(std::move(edit), nullptr);
    Show(160, 24);
    EXPECT_EQ(reentering->drawnPixels, 0);
    // Outside a pass the same drawing fills the whole picture.
    QImage image(60, 24, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    other.DrawWindowless(painter, QRect(0, 0, 60, 24));
    EXPECT_EQ(PixelsOtherThan(image, QRect(0, 0, 60, 24), QColor(Qt::magenta)), 60 * 24);
}
