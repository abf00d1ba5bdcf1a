// Typed or pasted text to a date: the first byte picks the locale, the rest is the text. A
// text that reads as a date must be a date the control can hold; its display text must read
// back as the same date; its SQL literal is month/day/year of that date; a put of the text
// gives the same date.
#include <QCoreApplication>
#include <QLocale>

#include <cstdio>
#include <string>
#include <string_view>

#include "automation/ole_date.h"
#include "automation/variant.h"
#include "date_put.h"
#include "fuzz_locale.h"
#include "sql_date_literal.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view text, double value) {
    std::fprintf(stderr, "%s: \"%.*s\" (%.17g)\n", what, int(text.size()), text.data(), value);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QLocale& locale = datefuzz::locale_for(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::optional<automation::Date> date = automation::parse_date(text, locale);
    if (!date) return 0;
    const double value = date->value;
    if (!automation::representable(value)) fail("not representable", text, value);

    // The display text reads back as the same moment (to the second, as it was typed).
    const std::string shown = automation::format_date(*date, locale);
    const std::optional<automation::Date> back = automation::parse_date(shown, locale);
    if (!back || back->value != value) {
        std::fprintf(stderr, "shown as \"%s\"\n", shown.c_str());
        fail("display text does not read back", text, value);
    }

    // The SQL literal: month/day/year without leading zeros, which reads back as the day of
    // the date.
    if (value != 0.0) {
        const std::string literal = SqlDateLiteral(value);
        automation::DateParts day;
        int used = 0;
        if (std::sscanf(literal.c_str(), "'%d/%d/%d'%n", &day.month, &day.day, &day.year, &used) != 3 ||
            used != int(literal.size()) || literal.find("/0") != std::string::npos || literal[1] == '0')
            fail("SQL literal is not m/d/yyyy", text, value);
        const std::optional<automation::Date> literal_day = automation::make_date(day);
        if (!literal_day || literal_day->value != automation::date_only(*date).value)
            fail("SQL literal names another day", text, value);
    }

    // A put of the text in the same default locale gives the same date.
    QLocale::setDefault(locale);
    const std::optional<double> put = DateFromPutValue(automation::Variant(std::string(text)));
    if (!put || *put != value) fail("put of the text", text, value);
    return 0;
}
