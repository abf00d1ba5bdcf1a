// The persisted properties (DoPropExchange): the version 2.2, then the 35 entries in their
// fixed order. Loading sets the fields directly, without the setters: an entry that is
// missing, of the wrong type, or one the setter would refuse takes its default, and a load
// never raises the design-time errors.
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "automation/font_object.h"
#include "automation/ole_date.h"
#include "automation/picture_object.h"
#include "ovdate_ctrl.h"
#include "ovdate_identity.h"
#include "today.h"

using automation::Variant;
using automation::VarType;

namespace {

// Only 32- and 16-bit integers count as longs; the 16-bit value is widened.
std::optional<std::int32_t> AsLong(const Variant& v) {
    if (v.type() == VarType::I4) return v.i4_value();
    if (v.type() == VarType::I2) return v.i2_value();
    return std::nullopt;
}

// Unsigned longs are written as the 32 bits of an I4; a large decimal reads back as R8.
std::optional<std::uint32_t> AsUnsignedLong(const Variant& v) {
    // A negative I4 gives back its bits: -1 reads as 0xFFFFFFFF.
    if (const auto l = AsLong(v)) return static_cast<std::uint32_t>(*l);
    // An R8 counts only when it is whole and within 0 to 4294967295: 1.5 and -1.0 are refused.
    if (v.type() == VarType::R8 && v.r8_value() >= 0 && v.r8_value() <= 4294967295.0 &&
        std::trunc(v.r8_value()) == v.r8_value())
        return static_cast<std::uint32_t>(v.r8_value());
    return std::nullopt;
}

// A Date variant gives its serial number and an integer is widened; any other type is refused.
std::optional<double> AsDouble(const Variant& v) {
    if (v.type() == VarType::R8) return v.r8_value();
    if (v.type() == VarType::Date) return v.date_value().value;
    if (const auto l = AsLong(v)) return static_cast<double>(*l);
    return std::nullopt;
}

// A Bool as it is, or any nonzero integer as true.
std::optional<bool> AsBool(const Variant& v) {
    if (v.type() == VarType::Bool) return v.bool_value();
    if (const auto l = AsLong(v)) return *l != 0;
    return std::nullopt;
}

std::optional<std::string> AsText(const Variant& v) {
    // Only strings: a number is not turned into text.
    if (v.type() == VarType::String) return v.string_value();
    return std::nullopt;
}

// One entry of the exchange: how it is written and how a loaded value is taken (false: the
// default applies).
struct Entry {
    // The key the value is read and written under.
    const char* name;
    std::function<Variant()> save;
    // Returns false for a value it does not take; the caller then runs reset.
    std::function<bool(const Variant&)> load;
    // Writes the entry's default into the field.
    std::function<void()> reset;
};

}  // namespace

namespace {

// Builds the list again for every exchange; its lambdas hold references to the control's fields,
// the font object and the two dates, so the list must not outlive them. The order of the pushes is
// the order the bag is written in.
std::vector<Entry> Entries(CovDateCtrl& c, automation::FontObject& font, double& startDate, double& endDate,
                           const automation::FontDesc& ambientFont) {
    std::vector<Entry> e;
    // The optional valid check makes a value it refuses count as missing, so the default replaces
    // it rather than the old value staying.
    const auto longEntry = [&e](const char* name, std::int32_t& field, std::int32_t def,
                                std::function<bool(std::int32_t)> valid = {}) {
        e.push_back({name, [&field] { return Variant(field); },
                     [&field, valid](const Variant& v) {
                         const auto l = AsLong(v);
                         if (!l || (valid && !valid(*l))) return false;
                         field = *l;
                         return true;
                     },
                     [&field, def] { field = def; }});
    };
    const auto colourEntry = [&e](const char* name, std::uint32_t& field, std::uint32_t def) {
        // Colours are saved as the same 32 bits in an I4; AsUnsignedLong reads them back unsigned.
        e.push_back({name, [&field] { return Variant(static_cast<std::int32_t>(field)); },
                     [&field](const Variant& v) {
                         const auto u = AsUnsignedLong(v);
                         if (!u) return false;
                         field = *u;
                         return true;
                     },
                     [&field, def] { field = def; }});
    };
    const auto boolEntry = [&e](const char* name, bool& field, bool def) {
        e.push_back({name, [&field] { return Variant(field); },
                     [&field](const Variant& v) {
                         const auto b = AsBool(v);
                         if (!b) return false;
                         field = *b;
                         return true;
                     },
                     [&field, def] { field = def; }});
    };
    const auto textEntry = [&e](const char* name, std::string& field, const char* def) {
        e.push_back({name, [&field] { return Variant(field); },
                     [&field](const Variant& v) {
                         const auto t = AsText(v);
                         if (!t) return false;
                         field = *t;
                         return true;
                     },
                     [&field, def] { field = def; }});
    };
    const auto dateEntry = [&e](const char* name, double& field) {
        e.push_back({name, [&field] { return Variant(field); },
                     [&field](const Variant& v) {
                         const auto d = AsDouble(v);
                         // A date outside the representable range is refused and the entry resets
                         // to today's midnight.
                         if (!d || !automation::representable(*d)) return false;
                         field = *d;
                         return true;
                     },
                     // Today is computed when the exchange runs.
                     [&field] { field = TodayAtMidnight(); }});
    };

    // The default is the window colour the system reports when the exchange runs.
    colourEntry("BackColor", c.m_backColor, ui::GetSysColor(ui::COLOR_WINDOW));
    // The framework's stock properties without BackColor.
    e.push_back({"Font", [&font] { return Variant(automation::font_to_text(font.font())); },
                 [&font](const Variant& v) {
                     const auto t = AsText(v);
                     // Missing text and text that does not parse as a font both reset the font to
                     // the ambient one.
                     const auto desc = t ? automation::font_from_text(*t) : std::nullopt;
                     if (!desc) return false;
                     font.set_font(*desc);
                     return true;
                 },
                 [&font, ambientFont] { font.set_font(ambientFont); }});
    boolEntry("Enabled", c.m_enabled, true);
    longEntry("ControlType", c.m_controlType, 1);
    // The property takes 16 bits; a value negative in them is refused there.
    longEntry("DateSpacing", c.m_dateSpacing, 3, [](std::int32_t v) { return static_cast<std::int16_t>(v) >= 0; });
    longEntry("Align", c.m_align, 1);
    longEntry("workdays", c.m_workdays, 127);
    dateEntry("StartDate", startDate);
    dateEntry("EndDate", endDate);
    longEntry("Format", c.m_format, 0);
    textEntry("CustomFormat", c.m_customFormat, "");
    colourEntry("CalendarHighlightColor", c.m_calendarHighlightColor, 0xFDD8CA);
    colourEntry("CalendarBackColor", c.m_calendarBackColor, 0xFFFFFF);
    colourEntry("CalendarForeColor", c.m_calendarForeColor, 0x666666);
    colourEntry("CalendarGrayedColor", c.m_calendarGrayedColor, 0xC0C0C0);
    colourEntry("NonWorkingDayColor", c.m_nonWorkingDayColor, 180);
    colourEntry("SpecialDayColor", c.m_specialDayColor, 180);
    longEntry("Orientation", c.m_orientation, 0);
    boolEntry("CheckBox", c.m_checkBox, false);
    boolEntry("ShowTabs", c.m_showTabs, true);
    boolEntry("ForceXPStyle", c.m_forceXPStyle, true);
    boolEntry("CalendarXPStyle", c.m_calendarXPStyle, true);
    boolEntry("FlatDateEdit", c.m_flatDateEdit, false);
    boolEntry("FlatSelectButton", c.m_flatSelectButton, false);
    colourEntry("FlatBorderColor", c.m_flatBorderColor, 0);
    textEntry("LocalizeToday", c.m_localizeToday, "Today: ");
    textEntry("LocalizeDay", c.m_localizeDay, "Day");
    textEntry("LocalizeQuarter", c.m_localizeQuarter, "Quarter: ");
    textEntry("LocalizeMonthYear", c.m_localizeMonthYear, " Month+Year");
    // The picture as PNG in base64 text: a bag holds no objects.
    e.push_back({"BackgroundPicture", [&c] { return Variant(automation::picture_to_text(c.m_backgroundPicture)); },
                 [&c](const Variant& v) {
                     const auto t = AsText(v);
                     // Text that does not decode to an image resets the picture to an empty one.
                     const auto image = t ? automation::picture_from_text(*t) : std::nullopt;
                     if (!image) return false;
                     c.m_backgroundPicture = *image;
                     return true;
                 },
                 [&c] { c.m_backgroundPicture = QImage(); }});
    textEntry("SpecialDays", c.m_specialDays, "");
    boolEntry("ShowCalendarButton", c.m_showCalendarButton, true);
    longEntry("CalendarButtonStyle", c.m_calendarButtonStyle, 1);
    // Counts below 1 are refused, so a stored 0 gives 2 columns.
    longEntry("InitialMonthColumns", c.m_initialMonthColumns, 2, [](std::int32_t v) { return v >= 1; });
    // Likewise a stored 0 gives 1 row.
    longEntry("InitialMonthRows", c.m_initialMonthRows, 1, [](std::int32_t v) { return v >= 1; });
    return e;
}

}  // namespace

// Every entry is looked up by name in the bag; an absent value or one its load refuses runs reset.
// The version entry is not read.
void CovDateCtrl::ExchangeLoad(const automation::PropertyBag& bag) {
    // Any version is taken: older data converts by the defaults of what it lacks.
    const automation::FontDesc ambientFont = m_site ? m_site->ambient_font() : automation::FontDesc{};
    // m_font must be set: it is dereferenced for the Font entry.
    for (const Entry& entry : Entries(*this, *m_font, m_startDate, m_endDate, ambientFont)) {
        const std::optional<Variant> value = bag.read(entry.name);
        if (!value || !entry.load(*value)) entry.reset();
    }
    // A load leaves the control unmodified and asks for a redraw.
    m_modified = false;
    InvalidateControl();
}

void CovDateCtrl::load(const automation::PropertyBag& bag) {
    // The fields are set first; ShowLoadedState runs after all of them are in place.
    ExchangeLoad(bag);
    ShowLoadedState();
}

void CovDateCtrl::save(automation::PropertyBag& bag, bool clear_dirty) {
    // The version goes first, as an I4 holding 0x00020002.
    bag.write(ovdate::kVersionEntry, Variant(static_cast<std::int32_t>(ovdate::kPersistVersion)));
    const automation::FontDesc ambientFont = m_site ? m_site->ambient_font() : automation::FontDesc{};
    for (const Entry& entry : Entries(*this, *m_font, m_startDate, m_endDate, ambientFont))
        bag.write(entry.name, entry.save());
    // Saving clears the modified flag only when asked.
    if (clear_dirty) m_modified = false;
}

// An empty bag fails every read, so each entry takes its default: the font the ambient one, both
// dates today's midnight.
void CovDateCtrl::ResetFields() { ExchangeLoad(automation::PropertyBag()); }

// Resets every persisted field to its default and then shows the result the way a load does.
void CovDateCtrl::OnResetState() {
    m_backgroundPicture = QImage();
    ResetFields();
    ShowLoadedState();
}
