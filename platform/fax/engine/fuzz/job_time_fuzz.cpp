// A job's date and time texts (the fax control's SendDate "mm-dd-yyyy" and SendTime "hh:mm"),
// read as the engine reads them when it queues a job, in one of ten time zones (the first
// byte), at a moment "now" (the next eight bytes, 1970 to 2262), the rest being the date and
// the time split at byte 0x1F. The engine takes only real dates from 1970 on and times 00:00
// to 23:59, checked here against the calendar, and every one of them up to 2261; the moment
// it gives reads back as that date and time (the store's text too), unless that local time
// does not exist in the zone (a daylight saving gap, a skipped day), which a search around it
// shows: then a later time of that day, or a refusal. Never a crash.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "fax/engine/time_text.h"

namespace {

const char* const kZones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Pacific/Apia",
                              "America/Sao_Paulo", "Asia/Kolkata", "Pacific/Kiritimati", "America/St_Johns",
                              "Asia/Gaza"};

bool digits(const std::string& s, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The calendar's own rule for "mm-dd-yyyy", 1970 to 9999.
bool real_date(const std::string& date) {
    int month, day, year;
    if (date.size() != 10 || date[2] != '-' || date[5] != '-' || !digits(date, 0, 2, month) ||
        !digits(date, 3, 2, day) || !digits(date, 6, 4, year))
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || month < 1 || month > 12 || day < 1) return false;
    return day <= kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
}

bool real_time(const std::string& time) {
    int hour, minute;
    return time.size() == 5 && time[2] == ':' && digits(time, 0, 2, hour) && digits(time, 3, 2, minute) &&
           hour <= 23 && minute <= 59;
}

std::string text_at(std::time_t t, const char* pattern) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char out[40];
    std::strftime(out, sizeof out, pattern, &tm);
    return out;
}

// Whether some moment within two days of `around` has this local date (and time, when given),
// in steps of a quarter of an hour, which every zone's offset is a multiple of.
bool exists(std::time_t around, const std::string& date, const std::string& time) {
    for (std::time_t t = around - 2 * 86400; t <= around + 2 * 86400; t += 900) {
        if (text_at(t, "%m-%d-%Y") != date) continue;
        if (time.empty() || text_at(t, "%H:%M") == time) return true;
    }
    return false;
}

// A moment near the local date's noon, to search around.
std::time_t near(const std::string& date) {
    std::tm tm{};
    tm.tm_year = std::atoi(date.substr(6).c_str()) - 1900;
    tm.tm_mon = std::atoi(date.substr(0, 2).c_str()) - 1;
    tm.tm_mday = std::atoi(date.substr(3, 2).c_str());
    tm.tm_hour = 12;
    return timegm(&tm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    setenv("TZ", kZones[data[0] % (sizeof kZones / sizeof *kZones)], 1);
    tzset();
    std::uint64_t seconds = 0;
    for (int i = 1; i <= 8; ++i) seconds = seconds << 8 | data[i];
    seconds %= 9223286400ull;  // 1970 to 2262, the clock's range
    const fax::TimePoint now = std::chrono::system_clock::from_time_t(static_cast<std::time_t>(seconds));
    const std::string rest(reinterpret_cast<const char*>(data) + 9, size - 9);
    const std::size_t split = rest.find('\x1f');
    const std::string date = rest.substr(0, split);
    const std::string time = split == std::string::npos ? std::string() : rest.substr(split + 1);

    const std::optional<fax::TimePoint> when = fax::parse_job_time(date, time, now);
    const bool real = (date.empty() || real_date(date)) && (time.empty() || real_time(time));
    if (when && !real) __builtin_trap();
    const std::string day = date.empty() ? fax::job_date_text(now) : date;
    const std::string clock = time.empty() ? "00:00" : time;
    if (!when) {
        // A real date and time is refused only where that local time does not exist, or past
        // the clock's end in April 2262.
        if (real && day.substr(6) < "2262" && exists(near(day), day, clock)) __builtin_trap();
        return 0;
    }
    const std::time_t t = std::chrono::system_clock::to_time_t(*when);
    const std::string store = fax::local_time_text(*when);
    if (store.size() != 19 || store.substr(0, 4) != text_at(t, "%Y") || store.substr(17) != "00") __builtin_trap();
    if (fax::job_date_text(*when) == day && fax::job_time_text(*when) == clock) return 0;
    // Not read back: only for a local time that does not exist, and then a later time that day.
    if (exists(t, day, clock)) __builtin_trap();
    if (fax::job_date_text(*when) != day || fax::job_time_text(*when) < clock) __builtin_trap();
    return 0;
}
