// The automation interface of the date control: every member as a type library shows it,
// date puts, design-time-only properties and ranges.
#include <cmath>
#include <limits>

#include "automation/error.h"
#include "automation/font_object.h"
#include "automation/picture_object.h"
#include "control_fixture.h"

using automation::MemberKind;
using automation::Variant;
using automation::VarType;

namespace {

// One expected entry of the type information, compared field by field against the member at the
// same index.
struct MemberRow {
    automation::DispId id;
    const char* name;
    MemberKind kind;
    VarType type;
    unsigned flags;
    const char* enumName;
    const char* help;
    int helpContext;
};

// Both date properties carry these binding flags. StartDate adds DefaultBind.
constexpr unsigned kBind = automation::Bindable | automation::RequestEdit | automation::DisplayBind;
// Short aliases keep each row of kMembers on one line.
constexpr unsigned kNB = automation::NonBrowsable;
constexpr auto P = MemberKind::Property;
constexpr auto M = MemberKind::Method;

// Compared index by index, so adding or moving a member shifts every later row. _StartDate at id 0
// reads and writes the same date as StartDate (see NewControlHasTodayAndReadsNullAfterClearing).
const MemberRow kMembers[] = {
    {1, "StartDate", P, VarType::Variant, kBind | automation::DefaultBind, "", "property StartDate (Default)", 0},
    {0, "_StartDate", P, VarType::Variant, 0, "", "property StartDate (Default)", 0},
    {2, "EndDate", P, VarType::Variant, kBind, "", "property EndDate", 0},
    {7, "ControlType", P, VarType::I4, 0, "enumControlType", "property ControlType (Single Date or Date Range Mode)", 0},
    {4, "DateSpacing", P, VarType::I2, 0, "", "property DateSpacing. Space between dates in Date Range mode", 0},
    {-512, "Font", P, VarType::Dispatch, 0, "", "property Font", 0},
    {5, "Align", P, VarType::I4, 0, "enumAlign", "property Align", 0},
    {6, "Format", P, VarType::I4, 0, "enumFormat", "property Format", 0},
    {8, "CustomFormat", P, VarType::String, 0, "", "property CustomFormat", 0},
    {9, "CalendarHighlightColor", P, VarType::I4, 0, "", "property CalendarHighlightColor", 0},
    {10, "CalendarBackColor", P, VarType::I4, 0, "", "property CalendarBackColor", 0},
    {11, "CalendarForeColor", P, VarType::I4, 0, "", "property CalendarForeColor", 0},
    {12, "CalendarGrayedColor", P, VarType::I4, 0, "", "property CalendarGrayedColor", 0},
    {-501, "BackColor", P, VarType::I4, 0, "", "property BackColor", 0},
    {-514, "Enabled", P, VarType::Bool, 0, "", "property Enabled", 0},
    {27, "CheckBox", P, VarType::Bool, 0, "", "property CheckBox", 0},
    {16, "workdays", P, VarType::I4, kNB, "", "property Working days", 0},
    {17, "NonWorkingDayColor", P, VarType::I4, kNB, "", "property NonWorkingDayColor", 0},
    {18, "Orientation", P, VarType::I2, 0, "enumOrientation", "property Orientation", 0},
    {23, "LocalizeToday", P, VarType::String, 0, "", "property LocalizeToday", 0},
    {24, "LocalizeDay", P, VarType::String, 0, "", "property LocalizeDay", 0},
    {25, "LocalizeQuarter", P, VarType::String, 0, "", "property LocalizeQuarter", 0},
    {26, "LocalizeMonthYear", P, VarType::String, 0, "", "property LocalizeMonthYear", 0},
    {30, "ShowTabs", P, VarType::Bool, 0, "", "property ShowTabs", 0},
    {32, "BackgroundPicture", P, VarType::Dispatch, 0, "", "property BackgroundPicture", 0},
    {33, "SpecialDayColor", P, VarType::I4, kNB, "", "property SpecialDayColor", 0},
    {34, "SpecialDays", P, VarType::String, kNB, "", "property Special days", 0},
    {35, "ShowCalendarButton", P, VarType::Bool, 0, "", "property ShowCalendarButton", 0},
    {36, "CalendarButtonStyle", P, VarType::I4, 0, "enumCalendarButtonStyle", "property CalendarButtonStyle", 0},
    {37, "InitialMonthColumns", P, VarType::I4, 0, "", "property InitialMonthColumns", 0},
    {38, "InitialMonthRows", P, VarType::I4, 0, "", "property InitialMonthRows", 0},
    {40, "CalendarXPStyle", P, VarType::Bool, 0, "", "property CalendarXPStyle", 0},
    {41, "ForceXPStyle", P, VarType::Bool, 0, "", "property ForceXPStyle", 0},
    {42, "FlatDateEdit", P, VarType::Bool, 0, "", "property FlatDateEdit", 0},
    {43, "FlatSelectButton", P, VarType::Bool, 0, "", "property FlatSelectButton", 0},
    {44, "FlatBorderColor", P, VarType::I4, 0, "", "property FlatBorderColor", 0},
    {-552, "AboutBox", M, VarType::Void, 0, "", "", 0},
    {13, "SetCurrentDate", M, VarType::Void, 0, "", "method SetCurrentDate", 13},
    {20, "GetSQLDate", M, VarType::String, 0, "", "method GetSQLDate", 20},
    {21, "GetSQLDateRange", M, VarType::String, 0, "", "method GetSQLDateRange", 21},
    {22, "Validate", M, VarType::I2, 0, "", "method Validate", 22},
    {31, "ShowCalendar", M, VarType::Void, 0, "", "method ShowCalendar", 31},
};

class DateControl : public ControlFixture {};

// The count is checked with ASSERT first, so the loop never indexes past the members that exist.
TEST_F(DateControl, DispatchInterfaceInTypeLibraryOrder) {
    const auto& info = Ctl().type_info();
    EXPECT_EQ(info.name(), "_DovDate");
    EXPECT_EQ(info.event_interface_name(), "_DovDateEvents");
    ASSERT_EQ(info.members().size(), std::size(kMembers));
    for (size_t i = 0; i < std::size(kMembers); ++i) {
        const MemberRow& row = kMembers[i];
        const automation::MemberInfo& m = info.members()[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m.id, row.id);
        EXPECT_EQ(m.name, row.name);
        EXPECT_EQ(m.kind, row.kind);
        EXPECT_EQ(m.type, row.type);
        EXPECT_EQ(m.flags, row.flags);
        EXPECT_EQ(m.enum_name, row.enumName);
        EXPECT_EQ(m.help, row.help);
        EXPECT_EQ(m.help_context, row.helpContext);
    }
    // GetSQLDate takes a single I2 parameter, ForDate, typed by enumWhichDate (0 for the start
    // date, 1 for the end date).
    const automation::MemberInfo* sql = info.find_member("GetSQLDate");
    ASSERT_EQ(sql->params.size(), 1u);
    EXPECT_EQ(sql->params[0].name, "ForDate");
    EXPECT_EQ(sql->params[0].type, VarType::I2);
    EXPECT_EQ(sql->params[0].enum_name, "enumWhichDate");
}

// Events are checked in declared order with their ids, parameter counts and help. KeyDown's first
// parameter is passed by reference, so a sink can change the key code (see
// KeyEventsAnswerThroughTheKeyCode).
TEST_F(DateControl, EventsAndEnumerations) {
    const auto& info = Ctl().type_info();
    struct EventRow { automation::DispId id; const char* name; size_t params; const char* help; int context; };
    const EventRow events[] = {{1, "Change", 0, "method Change", 1001},   {2, "DropDown", 0, "method DropDown", 1002},
                               {3, "CloseUp", 0, "method CloseUp", 1003}, {-602, "KeyDown", 2, "", 0},
                               {-604, "KeyUp", 2, "", 0},                 {-600, "Click", 0, "", 0},
                               {-601, "DblClick", 0, "", 0}};
    ASSERT_EQ(info.events().size(), std::size(events));
    for (size_t i = 0; i < std::size(events); ++i) {
        const auto& e = info.events()[i];
        EXPECT_EQ(e.id, events[i].id);
        EXPECT_EQ(e.name, events[i].name);
        EXPECT_EQ(e.params.size(), events[i].params);
        EXPECT_EQ(e.help, events[i].help);
        EXPECT_EQ(e.help_context, events[i].context);
    }
    const auto& key = *info.find_event("KeyDown");
    EXPECT_TRUE(key.params[0].by_ref);
    EXPECT_EQ(key.params[0].name, "KeyCode");
    EXPECT_FALSE(key.params[1].by_ref);

    // Each enumeration is compared in order, member by member, by name, value and help text.
    struct EnumRow { const char* name; std::vector<automation::EnumMember> members; };
    const EnumRow enums[] = {
        {"enumControlType", {{"dtcSingleDate", 1, "Single Date"}, {"dtcDateRange", 2, "Date Range"}}},
        {"enumAlign", {{"dtcLeft", 0, "Left"}, {"dtcCenter", 1, "Center"}, {"dtcRight", 2, "Right"}}},
        {"enumFormat", {{"dtcShortDate", 0, "Short"}, {"dtcLongDate", 1, "Long"}, {"dtcCustom", 2, "Custom"}}},
        {"enumWhichDate", {{"dtcStartDate", 0, "StartDate"}, {"dtcEndDate", 1, "EndDate"}}},
        {"enumOrientation", {{"dtcVertical", 0, "Vertical Orientation"}, {"dtcHorizontal", 1, "Horizontal Orientation"}}},
        {"enumCalendarButtonStyle", {{"dtcOVStyle", 0, "OV Style"}, {"dtcComboStyle", 1, "Combo Style"}}},
    };
    ASSERT_EQ(info.enums().size(), std::size(enums));
    for (size_t i = 0; i < std::size(enums); ++i) {
        EXPECT_EQ(info.enums()[i].name, enums[i].name);
        ASSERT_EQ(info.enums()[i].members.size(), enums[i].members.size());
        for (size_t k = 0; k < enums[i].members.size(); ++k) {
            EXPECT_EQ(info.enums()[i].members[k].name, enums[i].members[k].name);
            EXPECT_EQ(info.enums()[i].members[k].value, enums[i].members[k].value);
            EXPECT_EQ(info.enums()[i].members[k].help, enums[i].members[k].help);
        }
    }
}

// An object whose default value is a date, one whose default value is a text, and one
// without a default value.
class DateHolder : public automation::DispatchObject {
public:
    // The property at dispid 0 is the object's default value. The lambda captures the value by
    // copy, so every read returns what was given here.
    explicit DateHolder(Variant value) : DispatchObject("_DHolder") {
        members().add_property(0, "Value", VarType::Variant, [value] { return value; });
    }
};
// Has no members at all, so reading its default value has nothing to find.
class NoDefault : public automation::DispatchObject {
public:
    NoDefault() : DispatchObject("_DNoDefault") {}
};

// One date put, applied under the given default locale. stored is the expected date number when
// the put is accepted, and 0.0 means the property should read null.
struct PutCase {
    const char* label;
    const char* locale;
    Variant value;
    double stored;     // when accepted; 0.0 is no date
    bool refused;
};

// Lets gtest name each parameterised run by its label rather than by raw bytes.
void PrintTo(const PutCase& c, std::ostream* os) { *os << c.label; }

class DatePut : public ControlFixture, public ::testing::WithParamInterface<PutCase> {};

// The same case is applied to both StartDate and EndDate. The modified flag is cleared first, so
// IsModified reflects this put alone.
TEST_P(DatePut, StartAndEndDate) {
    const PutCase& c = GetParam();
    QLocale::setDefault(QLocale(QString::fromUtf8(c.locale)));
    for (const char* name : {"StartDate", "EndDate"}) {
        SCOPED_TRACE(name);
        Ctl().SetModifiedFlag(false);
        const Variant before = Ctl().get(name);
        // A refused put throws error 380 with HRESULT 0x800A017C and a description naming the
        // property. The value and the modified flag stay as they were.
        if (c.refused) {
            try {
                Ctl().put(name, c.value);
                ADD_FAILURE() << "accepted";
            } catch (const automation::Error& e) {
                EXPECT_EQ(e.number(), 380);
                EXPECT_EQ(e.hresult(), 0x800A017Cu);
                EXPECT_EQ(e.description(), std::string("Invalid property value (") + name + ") !");
            }
            EXPECT_EQ(Ctl().get(name), before);
            EXPECT_FALSE(Ctl().IsModified());
        } else {
            Ctl().put(name, c.value);
            const Variant after = Ctl().get(name);
            // Date 0.0, empty text, Null and Empty are all accepted, and each leaves the property
            // reading null.
            if (c.stored == 0.0) EXPECT_TRUE(after.is_null());
            else {
                ASSERT_EQ(after.type(), VarType::Date);
                EXPECT_EQ(after.date_value().value, c.stored);
            }
            EXPECT_TRUE(Ctl().IsModified());
        }
    }
    // Although the dates are bindable, a put sends the site no change notices and asks for no edit
    // permission.
    EXPECT_EQ(Events("Change"), 0);  // a put fires no Change
    EXPECT_TRUE(m_site.changes.empty());
    EXPECT_TRUE(m_site.requestEdits.empty());
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Text is parsed with the current locale: "12/31/2006" is refused under de_DE, while the ISO form
// is accepted there. Numbers of any type and booleans are refused. An object counts only when its
// default value is a date or parsable text. kMaxDate itself is refused, as are kMinDate - 1, NaN
// and infinity, while a negative date such as -1.25 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Values, DatePut,
    ::testing::Values(
        PutCase{"date", "en_US", Variant(automation::Date{DateOf(2026, 3, 7, 13, 45)}), DateOf(2026, 3, 7, 13, 45), false},
        PutCase{"date_before_day_0", "en_US", Variant(automation::Date{-1.25}), -1.25, false},
        PutCase{"date_year_1500", "en_US", Variant(automation::Date{DateOf(1500, 6, 1)}), DateOf(1500, 6, 1), false},
        PutCase{"date_zero_is_no_date", "en_US", Variant(automation::Date{0.0}), 0.0, false},
        PutCase{"empty_text", "en_US", Variant(""), 0.0, false},
        PutCase{"german_text", "de_DE", Variant("31.12.2006"), DateOf(2006, 12, 31), false},
        PutCase{"us_text", "en_US", Variant("12/31/2006"), DateOf(2006, 12, 31), false},
        PutCase{"us_text_in_german_locale", "de_DE", Variant("12/31/2006"), 0, true},
        PutCase{"iso_text", "de_DE", Variant("2006-12-31"), DateOf(2006, 12, 31), false},
        PutCase{"text_with_time", "en_US", Variant("3/7/2026 1:45 PM"), DateOf(2026, 3, 7, 13, 45), false},
        PutCase{"unparsable_text", "en_US", Variant("next tuesday"), 0, true},
        PutCase{"i4", "en_US", Variant(int32_t{46000}), 0, true},
        PutCase{"i2", "en_US", Variant(int16_t{5}), 0, true},
        PutCase{"r8", "en_US", Variant(46000.5), 0, true},
        PutCase{"bool", "en_US", Variant(true), 0, true},
        PutCase{"null", "en_US", Variant(automation::Null{}), 0.0, false},
        PutCase{"empty", "en_US", Variant(), 0.0, false},
        PutCase{"object_with_date", "en_US",
                Variant(std::make_shared<DateHolder>(Variant(automation::Date{DateOf(2001, 2, 3)}))), DateOf(2001, 2, 3), false},
        PutCase{"object_with_text", "en_US", Variant(std::make_shared<DateHolder>(Variant("2/3/2001"))), DateOf(2001, 2, 3), false},
        PutCase{"object_with_number", "en_US", Variant(std::make_shared<DateHolder>(Variant(5))), 0, true},
        PutCase{"object_without_default", "en_US", Variant(std::make_shared<NoDefault>()), 0, true},
        PutCase{"out_of_range_high", "en_US", Variant(automation::Date{automation::kMaxDate}), 0, true},
        PutCase{"out_of_range_low", "en_US", Variant(automation::Date{automation::kMinDate - 1}), 0, true},
        PutCase{"nan", "en_US", Variant(automation::Date{kNaN}), 0, true},
        PutCase{"infinity", "en_US", Variant(automation::Date{std::numeric_limits<double>::infinity()}), 0, true}));

// Both dates start at the fixture's today. Putting Null through _StartDate clears StartDate, and
// GetSQLDate(0) then returns an empty string.
TEST_F(DateControl, NewControlHasTodayAndReadsNullAfterClearing) {
    EXPECT_EQ(Ctl().get("StartDate"), Variant(automation::Date{Today()}));
    EXPECT_EQ(Ctl().get("EndDate"), Variant(automation::Date{Today()}));
    EXPECT_EQ(Ctl().get("_StartDate"), Variant(automation::Date{Today()}));
    Ctl().put("_StartDate", Variant(automation::Null{}));
    EXPECT_TRUE(Ctl().get("StartDate").is_null());
    EXPECT_EQ(Ctl().call("GetSQLDate", {Variant(int16_t{0})}).to_string(), "");
    // A reference is followed to its target.
    Variant target("2006-12-31");
    // A by-reference Variant is followed, and its text is parsed like a direct put.
    Ctl().put("StartDate", Variant::ref(target));
    EXPECT_EQ(Ctl().StartDateValue(), DateOf(2006, 12, 31));
}

// SetCurrentDate reads the clock. Three days past 2026-03-07 gives 2026-03-10, written to both
// dates whatever they held before, and no Change fires.
TEST_F(DateControl, SetCurrentDateSetsBothDatesInSingleMode) {
    Ctl().put("StartDate", Variant(""));
    Ctl().put("EndDate", Variant("1/1/2000"));
    m_clock.advance(std::chrono::hours(24 * 3));
    Ctl().call("SetCurrentDate");
    EXPECT_EQ(Ctl().StartDateValue(), DateOf(2026, 3, 10));
    EXPECT_EQ(Ctl().EndDateValue(), DateOf(2026, 3, 10));
    EXPECT_EQ(Events("Change"), 0);
}

// The exact refusal description expected at run time.
struct DesignCase {
    const char* name;
    Variant value;
    const char* text;
};

// Each property is first refused at run time, which leaves the value and the modified flag alone,
// then accepted with the site in design mode. So by the end each field holds the design-time
// value.
TEST_F(DateControl, DesignTimeOnlyPropertiesAgainstRunTime) {
    const DesignCase cases[] = {
        {"ControlType", Variant(2), "ControlType property can be used only in design time!"},
        {"CheckBox", Variant(true), "CheckBox property can be used only in design time!"},
        {"ShowTabs", Variant(false), "ShowTabs property can be used only in design time!"},
        {"CalendarButtonStyle", Variant(0), "CalendarButtonStyle property can be used only in design time!"},
        {"BackgroundPicture", Variant(std::make_shared<automation::PictureObject>(QImage(2, 2, QImage::Format_RGB32))),
         "BackgroundPicture property can be used only in design time!"},
    };
    for (const DesignCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_site.userMode = true;
        Ctl().SetModifiedFlag(false);
        const Variant before = Ctl().get(c.name);
        try {
            Ctl().put(c.name, c.value);
            ADD_FAILURE() << "accepted at run time";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.number(), 380);
            EXPECT_EQ(e.description(), c.text);
        }
        // The comparison is skipped when the earlier value is an object.
        if (before.type() != VarType::Dispatch) { EXPECT_EQ(Ctl().get(c.name), before); }
        EXPECT_FALSE(Ctl().IsModified());

        m_site.userMode = false;
        EXPECT_NO_THROW(Ctl().put(c.name, c.value));
        EXPECT_TRUE(Ctl().IsModified());
    }
    // The values the design-mode puts in the loop left behind.
    EXPECT_EQ(Ctl().m_controlType, 2);
    EXPECT_TRUE(Ctl().m_checkBox);
    EXPECT_FALSE(Ctl().m_showTabs);
    EXPECT_EQ(Ctl().m_calendarButtonStyle, 0);
    EXPECT_EQ(Ctl().get("BackgroundPicture").to_dispatch()->get("Width").to_i4(), 2);
    // Everything else may be set at run time too.
    m_site.userMode = true;
    EXPECT_NO_THROW(Ctl().put("Align", Variant(2)));
    EXPECT_NO_THROW(Ctl().put("SpecialDays", Variant("2026-12-25Xmas|")));
}

struct RangeCase {
    const char* name;
    Variant value;
    const char* refusal;  // "" when accepted
};

// Design mode, so ControlType is accepted. A refused put leaves the earlier value, while
// enumeration values outside their members are stored as given.
TEST_F(DateControl, Ranges) {
    const RangeCase cases[] = {
        {"DateSpacing", Variant(-1), "DateSpacing property must be >= 0 !"},
        {"DateSpacing", Variant(0), ""},
        {"DateSpacing", Variant(32767), ""},
        {"InitialMonthColumns", Variant(0), "InitialMonthColumns must be >= 1!"},
        {"InitialMonthColumns", Variant(-5), "InitialMonthColumns must be >= 1!"},
        {"InitialMonthColumns", Variant(1), ""},
        {"InitialMonthRows", Variant(0), "InitialMonthRows must be >= 1!"},
        {"InitialMonthRows", Variant(3), ""},
        // No range check on enumerations.
        {"ControlType", Variant(7), ""},
        {"Align", Variant(-3), ""},
        {"Format", Variant(9), ""},
        {"Orientation", Variant(-1), ""},
    };
    m_site.userMode = false;
    for (const RangeCase& c : cases) {
        // The trace labels each case with its property name and the value as a 4-byte integer.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value.to_i4()));
        const Variant before = Ctl().get(c.name);
        if (*c.refusal) {
            try {
                Ctl().put(c.name, c.value);
                ADD_FAILURE() << "accepted";
            } catch (const automation::Error& e) {
                EXPECT_EQ(e.number(), 380);
                EXPECT_EQ(e.description(), c.refusal);
            }
            EXPECT_EQ(Ctl().get(c.name), before);
        } else {
            Ctl().put(c.name, c.value);
            EXPECT_EQ(Ctl().get(c.name).to_i4(), c.value.to_i4());
        }
    }
    // Orientation is I2, so -1 is stored as -1 rather than 65535.
    EXPECT_EQ(Ctl().m_orientation, -1);  // sign-extended from 16 bits
    // DateSpacing is 16 bits through automation: 40000 does not fit.
    try {
        Ctl().put("DateSpacing", Variant(40000));
        ADD_FAILURE();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// ForceXPStyle stays false when the probe reports no combo-box theme. The probe is static, so it
// is reset to empty at the end and later tests are not affected.
TEST_F(DateControl, ForceXPStyleFollowsTheComboBoxTheme) {
    CovDateCtrl::SetComboBoxThemeProbe([] { return false; });
    Ctl().put("ForceXPStyle", Variant(true));
    EXPECT_FALSE(Ctl().get("ForceXPStyle").to_bool());
    CovDateCtrl::SetComboBoxThemeProbe([] { return true; });
    Ctl().put("ForceXPStyle", Variant(true));
    EXPECT_TRUE(Ctl().get("ForceXPStyle").to_bool());
    CovDateCtrl::SetComboBoxThemeProbe({});
}

// Without edits or a button, Validate gives 0, and ShowCalendar fires Click itself but no
// DropDown. The about-box presenter is static. Once it is reset to empty, AboutBox does nothing,
// so only one call is counted.
TEST_F(DateControl, MethodsWithoutChildren) {
    EXPECT_EQ(Ctl().call("Validate").to_i4(), 0);  // no edit windows yet
    Ctl().call("ShowCalendar");
    EXPECT_EQ(Events("Click"), 1);
    EXPECT_EQ(Events("DropDown"), 0);
    int shown = 0;
    CovDateCtrl::SetAboutBoxPresenter([&shown](CovDateCtrl&) { ++shown; });
    Ctl().call("AboutBox");
    CovDateCtrl::SetAboutBoxPresenter({});
    Ctl().call("AboutBox");  // no about box installed: nothing happens
    EXPECT_EQ(shown, 1);
}

// The font starts as the site's ambient font. Changing the font object marks the control modified,
// and Bold raises the weight to 700. A text value is refused for Font.
TEST_F(DateControl, StockFontStartsAsTheContainersAndTakesPuts) {
    const auto font = Ctl().get("Font").to_dispatch();
    EXPECT_EQ(font->get("Name").to_string(), "Liberation Sans");  // the site's ambient font
    Ctl().SetModifiedFlag(false);
    font->put("Bold", Variant(true));
    EXPECT_TRUE(Ctl().IsModified());
    EXPECT_EQ(Ctl().Font().weight, 700);
    auto other = std::make_shared<automation::FontObject>(automation::FontDesc{"DejaVu Sans", 14.0});
    Ctl().put("Font", Variant(other));
    EXPECT_EQ(Ctl().Font(), (automation::FontDesc{"DejaVu Sans", 14.0}));
    EXPECT_THROW(Ctl().put("Font", Variant("Arial")), automation::Error);
}

// The key is passed by reference through FireKeyDown, and the sink clears it only when the shift
// argument is 2. The fixture's counting sink still sees both events, so connecting a second sink
// adds to the first rather than replacing it.
TEST_F(DateControl, KeyEventsAnswerThroughTheKeyCode) {
    Ctl().connect_events([](const automation::MemberInfo& e, std::span<Variant> args) {
        if (e.name == "KeyDown" && args[1].to_i2() == 2) args[0].set_referenced(Variant(int16_t{0}));
    });
    int16_t key = 46;
    Ctl().FireKeyDown(key, 0);
    EXPECT_EQ(key, 46);
    Ctl().FireKeyDown(key, 2);  // Ctrl down: the sink clears the key
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Events("KeyDown"), 2);
}

}  // namespace
