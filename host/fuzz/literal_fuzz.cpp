// The value literals of scripts and of the files the automation layer writes, on any bytes:
// a token reads as a value or is refused with std::invalid_argument. Every value read is
// written back, and what is written reads back as the same value (the files rely on it). A
// line splits into words the same way whatever it holds.
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "automation/literal.h"

namespace {

using automation::Escapes;
using automation::Variant;
using automation::VarType;

bool same(const Variant& a, const Variant& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case VarType::Bool: return a.bool_value() == b.bool_value();
        case VarType::I4: return a.i4_value() == b.i4_value();
        case VarType::R8: {
            const double x = a.r8_value(), y = b.r8_value();
            return (std::isnan(x) && std::isnan(y)) ||
                   (x == y && std::signbit(x) == std::signbit(y));
        }
        case VarType::Date: return a.date_value().value == b.date_value().value;  // -0 is day 0
        case VarType::String: return a.string_value() == b.string_value();
        default: return true;  // empty, null
    }
}

void read_and_write_back(std::string_view token, Escapes escapes) {
    Variant value;
    try {
        value = automation::parse_literal(token, escapes);
    } catch (const std::invalid_argument&) {
        return;
    }
    const std::string written = automation::format_literal(value);
    Variant back;
    try {
        back = automation::parse_literal(written, Escapes::Full);
    } catch (const std::invalid_argument&) {
        __builtin_trap();  // a value written that does not read back
    }
    if (!same(value, back)) __builtin_trap();
    if (automation::format_literal(back) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    read_and_write_back(text, Escapes::Script);
    read_and_write_back(text, Escapes::Full);
    try {
        for (const std::string& word : automation::split_words(text)) {
            if (word.empty()) __builtin_trap();
            read_and_write_back(word, Escapes::Script);
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
