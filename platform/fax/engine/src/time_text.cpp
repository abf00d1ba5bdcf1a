/*
 * Formats time points in local time with fixed strftime patterns, and parses a job's "MM-DD-YYYY"
 * date and "HH:MM" time back into a time point. parse_job_time starts from the local day of `now`
 * at midnight, overrides the parts given, and lets mktime rule out dates that do not exist.
 */
#include "fax/engine/time_text.h"

#include <cstdio>
#include <ctime>

namespace fax {

namespace {

std::tm local(TimePoint when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    // localtime_r fills the caller's tm rather than a shared static one, so concurrent calls do
    // not clobber each other.
    localtime_r(&t, &tm);
    return tm;
}

std::string format(TimePoint when, const char* pattern) {
    const std::tm tm = local(when);
    // The longest pattern used here, "%Y-%m-%d %H:%M:%S", makes 19 characters, well within 32.
    char text[32];
    std::strftime(text, sizeof text, pattern, &tm);
    return text;
}

// Reads exactly `digits` decimal digits at `pos`.
bool number_at(const std::string& s, std::size_t pos, int digits, int& value) {
    // Too short a string fails before any character is read; only ASCII '0' to '9' are taken, so
    // "1a" or " 5" fail too.
    if (pos + digits > s.size()) return false;
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

std::string local_time_text(TimePoint when) { return format(when, "%Y-%m-%d %H:%M:%S"); }
std::string job_date_text(TimePoint when) { return format(when, "%m-%d-%Y"); }
std::string job_time_text(TimePoint when) { return format(when, "%H:%M"); }

std::optional<TimePoint> parse_job_time(const std::string& date, const std::string& time, TimePoint now) {
    std::tm tm = local(now);
    // An empty date keeps today and an empty time keeps midnight: date "" with time "14:30" gives
    // 14:30 today.
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    if (!date.empty()) {
        int month = 0, day = 0, year = 0;
        // Both dashes and all three numbers must be in place, e.g. "12-15-2026" gives month 12,
        // day 15, year 2026.
        if (date.size() != 10 || date[2] != '-' || date[5] != '-' || !number_at(date, 0, 2, month) ||
            !number_at(date, 3, 2, day) || !number_at(date, 6, 4, year))
            return std::nullopt;
        if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1970) return std::nullopt;
        // Example: 2026 becomes tm_year 126 and December becomes tm_mon 11.
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
    }
    if (!time.empty()) {
        int hour = 0, minute = 0;
        if (time.size() != 5 || time[2] != ':' || !number_at(time, 0, 2, hour) || !number_at(time, 3, 2, minute) ||
            hour > 23 || minute > 59)
            return std::nullopt;
        tm.tm_hour = hour;
        tm.tm_min = minute;
    }
    // -1 lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const int wanted_day = tm.tm_mday, wanted_month = tm.tm_mon;
    const std::time_t t = std::mktime(&tm);
    // mktime normalises an impossible day, so 02-30-2026 comes back as March 2; the changed day
    // and month show the input did not exist.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != wanted_day || tm.tm_mon != wanted_month)
        return std::nullopt; // 02-30-2026 and the like
    // The clock counts nanoseconds in 64 bits: a moment past April 2262 is none of its own.
    constexpr auto latest = std::chrono::duration_cast<std::chrono::seconds>(TimePoint::duration::max()).count();
    if (t > latest) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

} // namespace fax
