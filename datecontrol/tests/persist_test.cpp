// The persisted properties: the saved entries' names, order and types, a round trip of every
// property, and loads of missing, unknown, wrong-typed and refused entries.
#include <QColor>
#include <QImage>

#include "automation/font_object.h"
#include "automation/picture_object.h"
#include "automation/property_bag.h"
#include "control_fixture.h"

using automation::PropertyBag;
using automation::Variant;
using automation::VarType;

namespace {

class Persistence : public ControlFixture {};

// Entries are checked by position, so the order of the saved entries is part of what is tested,
// not only their names.
TEST_F(Persistence, SavedEntriesNamesOrderTypesAndDefaults) {
    PropertyBag bag;
    Ctl().save(bag, true);
    struct Row { const char* name; VarType type; Variant value; };
    const Row rows[] = {
        {"_Version", VarType::I4, Variant(0x00020002)},
        {"BackColor", VarType::I4, Variant(static_cast<int32_t>(ui::GetSysColor(ui::COLOR_WINDOW)))},
        {"Font", VarType::String, Variant("Liberation Sans;9;400;")},
        {"Enabled", VarType::Bool, Variant(true)},
        {"ControlType", VarType::I4, Variant(1)},
        {"DateSpacing", VarType::I4, Variant(3)},
        {"Align", VarType::I4, Variant(1)},
        {"workdays", VarType::I4, Variant(127)},
        {"StartDate", VarType::R8, Variant(DateOf(2026, 3, 7))},
        {"EndDate", VarType::R8, Variant(DateOf(2026, 3, 7))},
        {"Format", VarType::I4, Variant(0)},
        {"CustomFormat", VarType::String, Variant("")},
        {"CalendarHighlightColor", VarType::I4, Variant(0xFDD8CA)},
        {"CalendarBackColor", VarType::I4, Variant(0xFFFFFF)},
        {"CalendarForeColor", VarType::I4, Variant(0x666666)},
        {"CalendarGrayedColor", VarType::I4, Variant(0xC0C0C0)},
        {"NonWorkingDayColor", VarType::I4, Variant(180)},
        {"SpecialDayColor", VarType::I4, Variant(180)},
        {"Orientation", VarType::I4, Variant(0)},
        {"CheckBox", VarType::Bool, Variant(false)},
        {"ShowTabs", VarType::Bool, Variant(true)},
        {"ForceXPStyle", VarType::Bool, Variant(true)},
        {"CalendarXPStyle", VarType::Bool, Variant(true)},
        {"FlatDateEdit", VarType::Bool, Variant(false)},
        {"FlatSelectButton", VarType::Bool, Variant(false)},
        {"FlatBorderColor", VarType::I4, Variant(0)},
        {"LocalizeToday", VarType::String, Variant("Today: ")},
        {"LocalizeDay", VarType::String, Variant("Day")},
        {"LocalizeQuarter", VarType::String, Variant("Quarter: ")},
        {"LocalizeMonthYear", VarType::String, Variant(" Month+Year")},
        {"BackgroundPicture", VarType::String, Variant("")},
        {"SpecialDays", VarType::String, Variant("")},
        {"ShowCalendarButton", VarType::Bool, Variant(true)},
        {"CalendarButtonStyle", VarType::I4, Variant(1)},
        {"InitialMonthColumns", VarType::I4, Variant(2)},
        {"InitialMonthRows", VarType::I4, Variant(1)},
    };
    // Thirty-six rows: the version entry first, then 35 properties.
    ASSERT_EQ(bag.entries().size(), std::size(rows));  // the version and 35 entries
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(bag.entries()[i].first, rows[i].name);
        // The stored type matters as well as the value: dates are saved as R8, flags as Bool,
        // colours and numbers as I4, and the font as "name;size;weight;" text.
        EXPECT_EQ(bag.entries()[i].second.type(), rows[i].type);
        EXPECT_EQ(bag.entries()[i].second, rows[i].value);
    }
}

// Every property set to something other than its default, through automation at design time.
void SetEveryProperty(CovDateCtrl& c) {
    // A 3 by 2 picture of one colour, so that its width and its last pixel (2, 1) can be checked
    // after the round trip.
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(1, 2, 3));
    // Each value differs from its default; EndDate -1.25 lies before day 0, and BackColor has its
    // high bit set, so it must come back as the same negative 32-bit number.
    const std::pair<const char*, Variant> puts[] = {
        {"StartDate", Variant(automation::Date{DateOf(2001, 2, 3, 4, 5, 6)})},
        {"EndDate", Variant(automation::Date{-1.25})},
        {"ControlType", Variant(2)}, {"DateSpacing", Variant(int16_t{7})}, {"Align", Variant(2)},
        {"Format", Variant(2)}, {"CustomFormat", Variant("dd 'of' MMMM")},
        {"CalendarHighlightColor", Variant(0x010203)}, {"CalendarBackColor", Variant(0x040506)},
        {"CalendarForeColor", Variant(0x070809)}, {"CalendarGrayedColor", Variant(0x0A0B0C)},
        {"BackColor", Variant(static_cast<int32_t>(0x8000000F))}, {"Enabled", Variant(false)},
        {"CheckBox", Variant(true)}, {"workdays", Variant(31)}, {"NonWorkingDayColor", Variant(0x0000FF)},
        {"Orientation", Variant(int16_t{1})}, {"LocalizeToday", Variant("Heute: ")},
        {"LocalizeDay", Variant("Tag")}, {"LocalizeQuarter", Variant("Quartal: ")},
        {"LocalizeMonthYear", Variant(" Monat+Jahr")}, {"ShowTabs", Variant(false)},
        {"BackgroundPicture", Variant(std::make_shared<automation::PictureObject>(picture))},
        {"SpecialDayColor", Variant(0x00FF00)}, {"SpecialDays", Variant("2026-12-25Christmas|2026-12-26 |")},
        {"ShowCalendarButton", Variant(false)}, {"CalendarButtonStyle", Variant(0)},
        {"InitialMonthColumns", Variant(3)}, {"InitialMonthRows", Variant(2)}, {"CalendarXPStyle", Variant(false)},
        {"ForceXPStyle", Variant(false)}, {"FlatDateEdit", Variant(true)}, {"FlatSelectButton", Variant(true)},
        {"FlatBorderColor", Variant(0x123456)},
    };
    for (const auto& [name, value] : puts) c.put(name, value);
    // Name, size and italic of the font are set through its own automation object rather than by a
    // property of the control.
    c.get("Font").to_dispatch()->put("Name", Variant("DejaVu Serif"));
    c.get("Font").to_dispatch()->put("Size", Variant(12.5));
    c.get("Font").to_dispatch()->put("Italic", Variant(true));
}

TEST_F(Persistence, RoundTripOfEveryProperty) {
    // Design time, so the puts above are made without run-time refusals.
    m_site.userMode = false;
    SetEveryProperty(Ctl());
    EXPECT_TRUE(Ctl().IsModified());
    PropertyBag bag;
    Ctl().save(bag, true);
    // A save with true as its second argument clears the modified flag.
    EXPECT_FALSE(Ctl().IsModified());

    // Through a file, as a host keeps it.
    const std::string file = ::testing::TempDir() + "/ovdate_round_trip.txt";
    bag.save_file(file);
    // A fresh control gets the same site and is reset with init_new before the file's bag is
    // loaded over it.
    CovDateCtrl other;
    other.set_site(&m_site);
    other.init_new();
    other.load(PropertyBag::load_file(file));
    PropertyBag again;
    other.save(again, true);
    // Each saved pair of name and value from the second control must equal the first, in the same
    // order.
    ASSERT_EQ(again.entries().size(), bag.entries().size());
    for (size_t i = 0; i < bag.entries().size(); ++i)
        EXPECT_EQ(again.entries()[i], bag.entries()[i]) << bag.entries()[i].first;
    // Read back through automation too.
    EXPECT_EQ(other.get("EndDate"), Variant(automation::Date{-1.25}));
    EXPECT_EQ(other.get("StartDate"), Variant(automation::Date{DateOf(2001, 2, 3, 4, 5, 6)}));
    EXPECT_EQ(other.get("Font").to_dispatch()->get("Name").to_string(), "DejaVu Serif");
    EXPECT_EQ(other.get("Font").to_dispatch()->get("Size").to_r8(), 12.5);
    EXPECT_EQ(other.get("BackgroundPicture").to_dispatch()->get("Width").to_i4(), 3);
    EXPECT_EQ(other.m_backgroundPicture.pixelColor(2, 1), QColor(1, 2, 3));
    EXPECT_EQ(other.get("BackColor").to_i4(), static_cast<int32_t>(0x8000000F));
    EXPECT_EQ(other.get("SpecialDays").to_string(), "2026-12-25Christmas|2026-12-26 |");
    // Loading does not mark the control modified.
    EXPECT_FALSE(other.IsModified());
    other.set_site(nullptr);
}

// stored is the value written under name; expected is what the property reads after the load.
struct LoadCase {
    const char* label;
    const char* name;
    Variant stored;
    Variant expected;  // what the property reads after the load
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.label; }

class LoadEntries : public ControlFixture, public ::testing::WithParamInterface<LoadCase> {};

// The bag holds ControlType 2 and DateSpacing 9 before the case's own entry; when the case's name
// is DateSpacing it is written a second time, and the expected default of 3 shows the case's
// value, not 9, is the one the load reads.
TEST_P(LoadEntries, WrongOrRefusedEntriesTakeTheirDefaults) {
    const LoadCase& c = GetParam();
    // A load happens at run time as well: it never raises the design-time errors.
    m_site.userMode = true;
    PropertyBag bag;
    bag.write("ControlType", Variant(2));
    bag.write("DateSpacing", Variant(9));
    bag.write(c.name, c.stored);
    EXPECT_NO_THROW(Ctl().load(bag));
    EXPECT_EQ(Ctl().get(c.name), c.expected);
    // One refused entry does not stop the rest of the bag from loading: ControlType still becomes
    // 2.
    if (std::string(c.name) != "ControlType") { EXPECT_EQ(Ctl().get("ControlType").to_i4(), 2); }
    EXPECT_FALSE(Ctl().IsModified());
}

// The fixture clock's day, which a refused date entry falls back to.
const Variant kToday(automation::Date{DateOf(2026, 3, 7)});

// A wrong type or a value out of range gives the default: 40000 taken as 16 bits is negative,
// 4294967295.0 wraps to -1, a zero date means no date, while an enum value of 9 is kept unchecked.
INSTANTIATE_TEST_SUITE_P(
    Entries, LoadEntries,
    ::testing::Values(
        LoadCase{"date_as_text", "StartDate", Variant("2006-12-31"), kToday},
        LoadCase{"date_nan", "EndDate", Variant(std::nan("")), kToday},
        LoadCase{"date_out_of_range", "StartDate", Variant(1e9), kToday},
        LoadCase{"date_as_date", "StartDate", Variant(automation::Date{DateOf(2006, 12, 31)}),
                 Variant(automation::Date{DateOf(2006, 12, 31)})},
        LoadCase{"date_zero", "StartDate", Variant(0.0), Variant(automation::Null{})},
        LoadCase{"long_as_text", "Align", Variant("2"), Variant(1)},
        LoadCase{"long_as_real", "Format", Variant(1.5), Variant(0)},
        LoadCase{"spacing_negative", "DateSpacing", Variant(-4), Variant(int16_t{3})},
        LoadCase{"spacing_negative_in_16_bits", "DateSpacing", Variant(40000), Variant(int16_t{3})},
        LoadCase{"columns_zero", "InitialMonthColumns", Variant(0), Variant(2)},
        LoadCase{"rows_negative", "InitialMonthRows", Variant(-1), Variant(1)},
        LoadCase{"enum_out_of_range_kept", "CalendarButtonStyle", Variant(9), Variant(9)},
        LoadCase{"bool_as_text", "ShowTabs", Variant("false"), Variant(true)},
        LoadCase{"bool_as_number", "CheckBox", Variant(1), Variant(true)},
        LoadCase{"colour_as_large_decimal", "FlatBorderColor", Variant(4294967295.0), Variant(-1)},
        LoadCase{"colour_as_text", "CalendarBackColor", Variant("white"), Variant(0xFFFFFF)},
        LoadCase{"text_as_number", "LocalizeDay", Variant(5), Variant("Day")}));

// An entry missing from the bag resets its property to the default rather than keeping the current
// value, as LocalizeToday shows, and an unknown name is ignored.
TEST_F(Persistence, MissingUnknownAndBrokenEntries) {
    m_site.userMode = true;
    PropertyBag bag;
    bag.write("_Version", Variant(0x00010000));  // older data converts
    bag.write("Unknown", Variant(42));
    bag.write("SpecialDays", Variant("2026-01-01New Year|"));
    bag.write("Font", Variant("no font here"));
    bag.write("BackgroundPicture", Variant("bm90IGEgcG5n"));  // base64, not a PNG
    Ctl().put("LocalizeToday", Variant("changed"));
    Ctl().load(bag);
    EXPECT_EQ(Ctl().get("SpecialDays").to_string(), "2026-01-01New Year|");
    EXPECT_EQ(Ctl().get("LocalizeToday").to_string(), "Today: ");  // missing: default
    // Font text that cannot be read falls back to the ambient font.
    EXPECT_EQ(Ctl().get("Font").to_dispatch()->get("Name").to_string(), "Liberation Sans");  // ambient
    // A picture entry that does not decode as an image leaves an empty picture, whose Type is 0.
    EXPECT_EQ(Ctl().get("BackgroundPicture").to_dispatch()->get("Type").to_i4(), 0);
    EXPECT_EQ(Ctl().get("StartDate"), kToday);
    // A bag with the wrong type for every entry loads too, all defaults.
    PropertyBag junk;
    // Every name from the bag above, the version included, is rewritten with a Null value, plus
    // several that bag lacked.
    for (const auto& [name, value] : bag.entries()) junk.write(name, Variant(automation::Null{}));
    for (const char* name : {"ControlType", "StartDate", "Font", "Enabled", "CheckBox", "BackColor"})
        junk.write(name, Variant(automation::Null{}));
    EXPECT_NO_THROW(Ctl().load(junk));
    EXPECT_EQ(Ctl().get("ControlType").to_i4(), 1);
    EXPECT_TRUE(Ctl().get("Enabled").to_bool());
}

// init_new resets each property: the picture is emptied, ControlType goes back to 1 and StartDate
// takes the clock's new day, 8 March, without its time of day.
TEST_F(Persistence, ResetEmptiesThePictureAndTakesTodayFromTheClock) {
    m_site.userMode = false;
    Ctl().put("BackgroundPicture",
              Variant(std::make_shared<automation::PictureObject>(QImage(4, 4, QImage::Format_RGB32))));
    Ctl().put("ControlType", Variant(2));
    Ctl().put("StartDate", Variant("1/1/2000"));
    m_clock.advance(std::chrono::hours(24));  // 8 March 2026, 15:45
    Ctl().init_new();
    EXPECT_EQ(Ctl().get("BackgroundPicture").to_dispatch()->get("Type").to_i4(), 0);
    EXPECT_EQ(Ctl().get("ControlType").to_i4(), 1);
    EXPECT_EQ(Ctl().get("StartDate"), Variant(automation::Date{DateOf(2026, 3, 8)}));
    EXPECT_FALSE(Ctl().IsModified());
}

}  // namespace
