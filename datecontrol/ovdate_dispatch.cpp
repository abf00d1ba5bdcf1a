// The dispatch interface _DovDate and the event interface _DovDateEvents: every member with
// its dispatch id, type, flags and help, in type-library order, and the six enumerations.
#include "automation/picture_object.h"
#include "ovdate_ctrl.h"

using automation::MemberInfo;
using automation::ParamInfo;
using automation::Variant;
using automation::VarType;

namespace {

// Sets the help text and the enum name, replacing any earlier values, and ORs the given flags into
// the flags the member already has. It returns the same reference, so it can wrap an add call
// directly. The default empty enumName clears any enum name already set.
MemberInfo& Described(MemberInfo& m, const std::string& help, unsigned flags = 0,
                      const char* enumName = "") {
    m.help = help;
    m.flags |= flags;
    m.enum_name = enumName;
    return m;
}

// The default help is "property " plus the member's name; for example, Align gets "property
// Align".
MemberInfo& Help(MemberInfo& m, unsigned flags = 0, const char* enumName = "") {
    return Described(m, "property " + m.name, flags, enumName);
}

}  // namespace

void CovDateCtrl::DeclareInterface() {
    auto& m = members();
    using automation::Bindable;
    using automation::DefaultBind;
    using automation::DisplayBind;
    using automation::NonBrowsable;
    using automation::RequestEdit;

    // These values match the anonymous enumerations in CovDateCtrl. enumControlType starts at 1,
    // but the other enumerations start at 0.
    m.add_enum({"enumControlType", {{"dtcSingleDate", 1, "Single Date"}, {"dtcDateRange", 2, "Date Range"}}});
    m.add_enum({"enumAlign", {{"dtcLeft", 0, "Left"}, {"dtcCenter", 1, "Center"}, {"dtcRight", 2, "Right"}}});
    m.add_enum({"enumFormat", {{"dtcShortDate", 0, "Short"}, {"dtcLongDate", 1, "Long"}, {"dtcCustom", 2, "Custom"}}});
    m.add_enum({"enumWhichDate", {{"dtcStartDate", 0, "StartDate"}, {"dtcEndDate", 1, "EndDate"}}});
    m.add_enum({"enumOrientation",
                {{"dtcVertical", 0, "Vertical Orientation"}, {"dtcHorizontal", 1, "Horizontal Orientation"}}});
    m.add_enum({"enumCalendarButtonStyle", {{"dtcOVStyle", 0, "OV Style"}, {"dtcComboStyle", 1, "Combo Style"}}});

    // Builds a getter that reads a colour field by reference each time and returns it as a signed
    // 32-bit value. A high-bit value such as 0x80000005 therefore reads back as a negative number.
    const auto colour = [](std::uint32_t& field) {
        return [&field] { return static_cast<std::int32_t>(field); };
    };

    // StartDate carries all four binding flags. Of the date properties, it is the only one with
    // DefaultBind.
    Described(m.add_property(1, "StartDate", VarType::Variant, [this] { return GetStartDate(); },
                             [this](const Variant& v) { SetStartDate(v); }),
              "property StartDate (Default)", Bindable | RequestEdit | DisplayBind | DefaultBind);
    // Dispatch id 0 is the automation default member. It shares StartDate's getter and setter, so
    // reading the control's value reads StartDate. It has StartDate's help text but no binding
    // flags.
    Described(m.add_property(0, "_StartDate", VarType::Variant, [this] { return GetStartDate(); },
                             [this](const Variant& v) { SetStartDate(v); }),
              "property StartDate (Default)");
    // EndDate is bindable and displayed, but it is not the default bound property. Its help is
    // "property EndDate".
    Help(m.add_property(2, "EndDate", VarType::Variant, [this] { return GetEndDate(); },
                        [this](const Variant& v) { SetEndDate(v); }),
         Bindable | RequestEdit | DisplayBind);
    Described(m.property(7, "ControlType", [this] { return m_controlType; },
                         [this](std::int32_t v) { SetControlType(v); }),
              "property ControlType (Single Date or Date Range Mode)", 0, "enumControlType");
    // DateSpacing is exposed as a 16-bit integer, although the field is 32-bit.
    Described(m.property(4, "DateSpacing", [this] { return static_cast<std::int16_t>(m_dateSpacing); },
                         [this](std::int16_t v) { SetDateSpacing(v); }),
              "property DateSpacing. Space between dates in Date Range mode");
    // Font returns the control's shared font object itself, wrapped as a dispatch Variant.
    Help(m.add_property(-512, "Font", VarType::Dispatch, [this] { return Variant(m_font); },
                        [this](const Variant& v) { SetFont(v); }));
    Help(m.property(5, "Align", [this] { return m_align; }, [this](std::int32_t v) { SetAlign(v); }), 0, "enumAlign");
    Help(m.property(6, "Format", [this] { return m_format; }, [this](std::int32_t v) { SetFormat(v); }), 0,
         "enumFormat");
    Help(m.property(8, "CustomFormat", [this] { return m_customFormat; },
                    [this](std::string v) { SetCustomFormat(v); }));
    Help(m.property(9, "CalendarHighlightColor", colour(m_calendarHighlightColor),
                    [this](std::int32_t v) { SetCalendarColor(m_calendarHighlightColor, v); }));
    Help(m.property(10, "CalendarBackColor", colour(m_calendarBackColor),
                    [this](std::int32_t v) { SetCalendarColor(m_calendarBackColor, v); }));
    Help(m.property(11, "CalendarForeColor", colour(m_calendarForeColor),
                    [this](std::int32_t v) { SetCalendarColor(m_calendarForeColor, v); }));
    Help(m.property(12, "CalendarGrayedColor", colour(m_calendarGrayedColor),
                    [this](std::int32_t v) { SetCalendarColor(m_calendarGrayedColor, v); }));
    Help(m.property(-501, "BackColor", colour(m_backColor), [this](std::int32_t v) { SetBackColor(v); }));
    Help(m.property(-514, "Enabled", [this] { return m_enabled; }, [this](bool v) { SetEnabled(v); }));
    Help(m.property(27, "CheckBox", [this] { return m_checkBox; }, [this](bool v) { SetCheckBox(v); }));
    // Workdays stores any value unchecked and marks the control modified. It does not repaint.
    // NonBrowsable hides it from property browsers.
    Described(m.property(16, "workdays", [this] { return m_workdays; },
                         [this](std::int32_t v) {
                             m_workdays = v;
                             SetModifiedFlag();
                         }),
              "property Working days", NonBrowsable);
    // Unlike the four calendar colours, this setter skips SetCalendarColor. It casts the signed
    // value to the unsigned field and marks the control modified.
    Help(m.property(17, "NonWorkingDayColor", colour(m_nonWorkingDayColor),
                    [this](std::int32_t v) {
                        m_nonWorkingDayColor = static_cast<std::uint32_t>(v);
                        SetModifiedFlag();
                    }),
         NonBrowsable);
    Help(m.property(18, "Orientation", [this] { return static_cast<std::int16_t>(m_orientation); },
                    [this](std::int16_t v) { SetOrientation(v); }),
         0, "enumOrientation");
    // Builds a getter and setter pair over one string field. The getter returns a copy. The setter
    // moves the new text in and marks the control modified, but does not invalidate, so the text
    // appears at the next paint.
    const auto text = [this](std::string& field) {
        return std::pair{[&field] { return field; }, [this, &field](std::string v) {
                             field = std::move(v);
                             SetModifiedFlag();
                         }};
    };
    // The pair is split because property() takes the getter and the setter as separate arguments.
    auto [todayGet, todaySet] = text(m_localizeToday);
    Help(m.property(23, "LocalizeToday", todayGet, todaySet));
    auto [dayGet, daySet] = text(m_localizeDay);
    Help(m.property(24, "LocalizeDay", dayGet, daySet));
    auto [quarterGet, quarterSet] = text(m_localizeQuarter);
    Help(m.property(25, "LocalizeQuarter", quarterGet, quarterSet));
    auto [monthYearGet, monthYearSet] = text(m_localizeMonthYear);
    Help(m.property(26, "LocalizeMonthYear", monthYearGet, monthYearSet));
    Help(m.property(30, "ShowTabs", [this] { return m_showTabs; }, [this](bool v) { SetShowTabs(v); }));
    // Each read builds a new picture object from m_backgroundPicture, so two reads give two
    // distinct objects.
    Help(m.add_property(32, "BackgroundPicture", VarType::Dispatch,
                        [this] { return Variant(std::make_shared<automation::PictureObject>(m_backgroundPicture)); },
                        [this](const Variant& v) { SetBackgroundPicture(v); }));
    Help(m.property(33, "SpecialDayColor", colour(m_specialDayColor),
                    [this](std::int32_t v) {
                        m_specialDayColor = static_cast<std::uint32_t>(v);
                        SetModifiedFlag();
                    }),
         NonBrowsable);
    // SpecialDays reuses the text helper, so a new list only marks the control modified. It has
    // its own help text and is hidden from browsers.
    auto [specialGet, specialSet] = text(m_specialDays);
    Described(m.property(34, "SpecialDays", specialGet, specialSet), "property Special days", NonBrowsable);
    Help(m.property(35, "ShowCalendarButton", [this] { return m_showCalendarButton; },
                    [this](bool v) { SetShowCalendarButton(v); }));
    Help(m.property(36, "CalendarButtonStyle", [this] { return m_calendarButtonStyle; },
                    [this](std::int32_t v) { SetCalendarButtonStyle(v); }),
         0, "enumCalendarButtonStyle");
    Help(m.property(37, "InitialMonthColumns", [this] { return m_initialMonthColumns; },
                    [this](std::int32_t v) { SetInitialMonthColumns(v); }));
    Help(m.property(38, "InitialMonthRows", [this] { return m_initialMonthRows; },
                    [this](std::int32_t v) { SetInitialMonthRows(v); }));
    // This is a setter for flat or XP-style flags that stores the value, marks the control
    // modified and invalidates the whole control, including relayout. ForceXPStyle does not use
    // it, because SetForceXPStyle applies the theme rule.
    const auto repainting = [this](bool& field) {
        return [this, &field](bool v) {
            field = v;
            SetModifiedFlag();
            InvalidateControl();
        };
    };
    Help(m.property(40, "CalendarXPStyle", [this] { return m_calendarXPStyle; }, repainting(m_calendarXPStyle)));
    Help(m.property(41, "ForceXPStyle", [this] { return m_forceXPStyle; }, [this](bool v) { SetForceXPStyle(v); }));
    Help(m.property(42, "FlatDateEdit", [this] { return m_flatDateEdit; }, repainting(m_flatDateEdit)));
    Help(m.property(43, "FlatSelectButton", [this] { return m_flatSelectButton; }, repainting(m_flatSelectButton)));
    // The same store, mark-modified and invalidate pattern is used here for the flat border
    // colour.
    Help(m.property(44, "FlatBorderColor", colour(m_flatBorderColor), [this](std::int32_t v) {
        m_flatBorderColor = static_cast<std::uint32_t>(v);
        SetModifiedFlag();
        InvalidateControl();
    }));

    // Methods: help "method NAME" with the dispatch id as help context (none for AboutBox).
    const auto method_help = [](MemberInfo& info) -> MemberInfo& {
        // The help context equals the dispatch id; for example, SetCurrentDate gets context 13 and
        // Validate gets 22.
        info.help = "method " + info.name;
        info.help_context = info.id;
        return info;
    };
    // AboutBox skips method_help, so it has no help text or help context.
    m.method(-552, "AboutBox", {}, [this] { AboutBox(); });
    method_help(m.method(13, "SetCurrentDate", {}, [this] { SetCurrentDate(); }));
    // The returned reference is used at once to attach enumWhichDate to the ForDate parameter, so
    // browsers offer dtcStartDate (0) and dtcEndDate (1).
    MemberInfo& sqlDate = method_help(
        m.method(20, "GetSQLDate", {"ForDate"}, [this](std::int16_t forDate) { return GetSQLDate(forDate); }));
    sqlDate.params[0].enum_name = "enumWhichDate";
    method_help(m.method(21, "GetSQLDateRange", {}, [this] { return GetSQLDateRange(); }));
    method_help(m.method(22, "Validate", {}, [this] { return Validate(); }));
    method_help(m.method(31, "ShowCalendar", {}, [this] { ShowCalendar(); }));

    // Events take fixed help contexts (1001 to 1003) instead of their dispatch ids, yet their help
    // text still reads "method NAME".
    const auto event_help = [](MemberInfo& info, std::int32_t context) {
        info.help = "method " + info.name;
        info.help_context = context;
    };
    event_help(m.add_event(eventChange, "Change", {}), 1001);
    event_help(m.add_event(eventDropDown, "DropDown", {}), 1002);
    event_help(m.add_event(eventCloseUp, "CloseUp", {}), 1003);
    // KeyCode is declared with the third ParamInfo field set, and Shift is not. This pairs with
    // FireKeyDown and FireKeyUp taking keyCode by reference, so a sink can change or clear the
    // key.
    m.add_event(eventKeyDown, "KeyDown", {ParamInfo{"KeyCode", VarType::I2, true}, ParamInfo{"Shift", VarType::I2}});
    m.add_event(eventKeyUp, "KeyUp", {ParamInfo{"KeyCode", VarType::I2, true}, ParamInfo{"Shift", VarType::I2}});
    // Click and DblClick use their negative event ids and get no help text or context.
    m.add_event(eventClick, "Click", {});
    m.add_event(eventDblClick, "DblClick", {});
}
