/*
 * Converts Variant values between types by automation's coercion rules. Each to_* method first
 * follows by-ref links to the final value, then switches on its type. An object is replaced by its
 * default value, followed at most eight objects deep. A value that cannot convert throws
 * TypeMismatch, and one out of range throws Overflow. converted maps a target VarType onto these
 * methods, and set_referenced uses it to store through a reference in the type that reference
 * names.
 */
#include "automation/variant.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "automation/dispatch.h"
#include "automation/error.h"
#include "automation/ole_date.h"

namespace automation {
namespace {

// Objects whose default value is itself an object are followed this far.
constexpr int kMaxDefaultDepth = 8;
// A reference chain of 32 links, such as one that loops back on itself, ends in TypeMismatch
// instead of walking forever.
constexpr int kMaxReferenceDepth = 32;

[[noreturn]] void mismatch() { throw Error(ErrorCode::TypeMismatch); }
[[noreturn]] void overflow() { throw Error(ErrorCode::Overflow); }

// Only space, tab, CR and LF count as blanks.
std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Numbers in texts use "." whatever the locale, so that values read the same everywhere.
double parse_number(std::string_view text) {
    std::string_view s = trim(text);
    // from_chars takes no leading '+', so it is stripped here. " +2.5 " gives 2.5, while "", "1,5"
    // (which stops after "1") or trailing text throw TypeMismatch.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) mismatch();
    return value;
}

// For example, 0.1+0.2 comes out as "0.3", and 1e20 comes out as "1E+20" once the exponent letter
// is raised. If to_chars fails, the text is empty.
std::string format_number(double value) {
    char buffer[64];
    // Fifteen significant digits, as automation hosts show doubles.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

// Rounds half to even, as automation does when a double becomes an integer.
template <class Int>
Int integer_from(double value) {
    if (std::isnan(value)) overflow();
    // In the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // The range is checked after rounding. For int16, 32767.4 gives 32767, but 32767.5 rounds to
    // 32768 and overflows; an infinity overflows too.
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        overflow();
    return static_cast<Int>(rounded);
}

// A null object, or reaching the eighth object, gives TypeMismatch. Only NotSupported is turned
// into TypeMismatch; any other Error from default_value passes through unchanged.
Variant default_of(const std::shared_ptr<Dispatch>& object, int depth) {
    if (!object || depth >= kMaxDefaultDepth) mismatch();
    Variant value;
    try {
        value = object->default_value();
    } catch (const Error& e) {
        if (e.is(ErrorCode::NotSupported)) mismatch();  // an object without a default value
        throw;
    }
    if (value.deref().type() == VarType::Dispatch)
        return default_of(value.deref().dispatch_value(), depth + 1);
    return value.deref();
}

double date_in_range(double value) {
    // NaN and the upper bound itself are out of range; the lower bound is in.
    if (std::isnan(value) || value < kMinDate || value >= kMaxDate) overflow();
    return value;
}

}  // namespace

const char* type_name(VarType type) {
    switch (type) {
    case VarType::Empty: return "EMPTY";
    case VarType::Null: return "NULL";
    case VarType::Bool: return "BOOL";
    case VarType::I2: return "I2";
    case VarType::I4: return "I4";
    case VarType::R8: return "R8";
    case VarType::Date: return "DATE";
    case VarType::String: return "BSTR";
    case VarType::Dispatch: return "DISPATCH";
    case VarType::ByRef: return "BYREF";
    case VarType::Variant: return "VARIANT";
    case VarType::Void: return "VOID";
    }
    return "?";
}

// Only a pointer to target is kept, so the reference can be used only while target lives.
Variant Variant::ref(Variant& target, VarType type) {
    Variant v;
    v.value_ = Reference{&target, type};
    return v;
}

const Variant& Variant::deref() const {
    const Variant* v = this;
    for (int depth = 0; v->is_by_ref(); ++depth) {
        if (depth == kMaxReferenceDepth) mismatch();
        v = std::get<Reference>(v->value_).target;
    }
    return *v;
}

// The non-const form reuses the const walk, so both follow the same depth limit.
Variant& Variant::deref() { return const_cast<Variant&>(std::as_const(*this).deref()); }

// Strings accept "true" or "false" in any case, otherwise a number: " 0 " gives false, "2" true,
// and "yes" TypeMismatch. Null falls to the default case and mismatches.
bool Variant::to_bool() const {
    const Variant& v = deref();
    switch (v.type()) {
    case VarType::Empty: return false;
    case VarType::Bool: return v.bool_value();
    case VarType::I2: return v.i2_value() != 0;
    case VarType::I4: return v.i4_value() != 0;
    case VarType::R8: return v.r8_value() != 0;
    case VarType::Date: return v.date_value().value != 0;
    case VarType::String: {
        const std::string_view s = trim(v.string_value());
        if (equal_ignoring_case(s, "true")) return true;
        if (equal_ignoring_case(s, "false")) return false;
        return parse_number(s) != 0;
    }
    case VarType::Dispatch: return default_of(v.dispatch_value(), 0).to_bool();
    default: mismatch();
    }
}

int32_t Variant::to_i4() const {
    const Variant& v = deref();
    switch (v.type()) {
    case VarType::Empty: return 0;
    // True becomes -1, as automation's boolean.
    case VarType::Bool: return v.bool_value() ? -1 : 0;
    case VarType::I2: return v.i2_value();
    case VarType::I4: return v.i4_value();
    case VarType::R8: return integer_from<int32_t>(v.r8_value());
    case VarType::Date: return integer_from<int32_t>(v.date_value().value);
    case VarType::String: return integer_from<int32_t>(parse_number(v.string_value()));
    case VarType::Dispatch: return default_of(v.dispatch_value(), 0).to_i4();
    default: mismatch();
    }
}

// Other types go through to_i4 and are then range-checked: True gives -1, and an I4 of 70000
// throws Overflow.
int16_t Variant::to_i2() const {
    const Variant& v = deref();
    switch (v.type()) {
    case VarType::I2: return v.i2_value();
    case VarType::R8: return integer_from<int16_t>(v.r8_value());
    case VarType::Date: return integer_from<int16_t>(v.date_value().value);
    case VarType::String: return integer_from<int16_t>(parse_number(v.string_value()));
    default: return integer_from<int16_t>(v.to_i4());
    }
}

double Variant::to_r8() const {
    const Variant& v = deref();
    switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Bool: return v.bool_value() ? -1 : 0;
    case VarType::I2: return v.i2_value();
    case VarType::I4: return v.i4_value();
    case VarType::R8: return v.r8_value();
    case VarType::Date: return v.date_value().value;
    case VarType::String: return parse_number(v.string_value());
    case VarType::Dispatch: return default_of(v.dispatch_value(), 0).to_r8();
    default: mismatch();
    }
}

// Strings are parsed as dates, not numbers. Null mismatches. Empty, Bool and numbers go through
// to_r8 and the date range, so Empty becomes the date 0.
Date Variant::to_date() const {
    const Variant& v = deref();
    switch (v.type()) {
    case VarType::Date: return v.date_value();
    case VarType::String: {
        const auto parsed = parse_date(v.string_value());
        if (!parsed) mismatch();
        return *parsed;
    }
    case VarType::Dispatch: return default_of(v.dispatch_value(), 0).to_date();
    case VarType::Null:
    case VarType::ByRef: mismatch();
    default: return Date{date_in_range(v.to_r8())};
    }
}

// Empty gives "", Bool gives "True" or "False", and an R8 uses format_number's 15 digits.
std::string Variant::to_string() const {
    const Variant& v = deref();
    switch (v.type()) {
    case VarType::Empty: return {};
    case VarType::Bool: return v.bool_value() ? "True" : "False";
    case VarType::I2: return std::to_string(v.i2_value());
    case VarType::I4: return std::to_string(v.i4_value());
    case VarType::R8: return format_number(v.r8_value());
    case VarType::Date: return format_date(v.date_value());
    case VarType::String: return v.string_value();
    case VarType::Dispatch: return default_of(v.dispatch_value(), 0).to_string();
    default: mismatch();
    }
}

std::shared_ptr<Dispatch> Variant::to_dispatch() const {
    const Variant& v = deref();
    if (v.type() == VarType::Dispatch) return v.dispatch_value();
    // Empty also serves as Nothing and gives a null pointer; anything else, Null included,
    // mismatches.
    if (v.type() == VarType::Empty) return nullptr;  // Nothing
    mismatch();
}

// Empty and Void both give an Empty value; Variant returns the dereferenced value unchanged; ByRef
// is no target type and mismatches.
Variant Variant::converted(VarType type) const {
    switch (type) {
    case VarType::Empty:
    case VarType::Void: return Variant();
    case VarType::Null: return Variant(Null{});
    case VarType::Bool: return Variant(to_bool());
    case VarType::I2: return Variant(to_i2());
    case VarType::I4: return Variant(to_i4());
    case VarType::R8: return Variant(to_r8());
    case VarType::Date: return Variant(to_date());
    case VarType::String: return Variant(to_string());
    case VarType::Dispatch: return Variant(to_dispatch());
    case VarType::Variant: return deref();
    case VarType::ByRef: break;
    }
    mismatch();
}

void Variant::set_referenced(const Variant& value) {
    // A reference converts to its own declared type; a plain value uses Variant, which stores the
    // dereferenced value as it is. For example, a reference typed I2 given the string "7" stores
    // I2 7.
    const VarType type = is_by_ref() ? std::get<Reference>(value_).type : VarType::Variant;
    Variant& target = deref();
    // Coerce first, so that a failed coercion leaves the target as it was.
    Variant stored = value.converted(type);
    target = std::move(stored);
}

// Both sides are compared after following references, without the coercions the to_* methods
// apply.
bool operator==(const Variant& a, const Variant& b) {
    const Variant& x = a.deref();
    const Variant& y = b.deref();
    return x.value_ == y.value_;
}

}  // namespace automation
