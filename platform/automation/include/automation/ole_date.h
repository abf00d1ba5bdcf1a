// OLE DATE values: days since 30 December 1899 with the time of day as the fraction. For days
// before that, the integer part counts back and the fraction still adds time (-1.25 is
// 29 December 1899, 06:00).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include "automation/variant.h"

namespace automation {

// The range a DATE may hold: 1 January 100 to 31 December 9999.
inline constexpr double kMinDate = -657434.0;
inline constexpr double kMaxDate = 2958466.0;  // exclusive

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// Nothing when the parts do not form a valid date and time within the range.
std::optional<Date> make_date(const DateParts& parts);
// The parts of a date, rounded to the second.
DateParts split_date(Date date);

// True for a value a DATE can hold: not NaN and within kMinDate..kMaxDate.
bool representable(double value);

// Calendar arithmetic on DATE values. The raw double cannot be added to or compared across
// day 0, because before it the integer part counts back while the fraction still adds time
// (-1.25 + 1 would be 30 December 1899 18:00, not 06:00). These work on the day and the time
// of day separately.
//
// The same time of day `days` whole days later (earlier when negative); nothing when the
// result leaves the range.
std::optional<Date> add_days(Date date, int days);
// <0, 0 or >0 as `a` is earlier than, the same moment as, or later than `b`.
int compare_dates(Date a, Date b);
// The day alone, at 00:00.
Date date_only(Date date);

Date from_qdate(QDate date);
QDate to_qdate(Date date);
Date from_qdatetime(const QDateTime& datetime);  // local time as shown
QDateTime to_qdatetime(Date date);
// Today at 00:00, local time.
Date today();

// The conversions Variant uses between dates and texts, by the default QLocale (set it with
// QLocale::setDefault). Formatting gives the short date with a four-digit year, then the time
// when it is not midnight ("12/31/2006 13:45:00" style); parsing takes the day, month and
// year in the locale's order with any separator, month names, ISO "2006-12-31", and an
// optional time with AM/PM.
std::string format_date(Date date, const QLocale& locale = QLocale());
std::optional<Date> parse_date(std::string_view text, const QLocale& locale = QLocale());

}  // namespace automation
