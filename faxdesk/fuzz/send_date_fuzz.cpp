// The send form's date and time fields in one of 32 locales (the first byte): the texts the
// form shows for a moment (the next eight bytes, 1970 to 2262) read back as that moment's
// "mm-dd-yyyy" and "hh:mm" (a two-digit year only inside 1930 to 2029), and any typed date and
// time (the rest, split at byte 0x1F) read either as nothing or as a real date and a time of
// day, which the fax engine takes for the years 1970 to 2261. Never a crash.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>

#include "fax/engine/time_text.h"
#include "send_date_time.h"
#include "ui/locale.h"

namespace {

const char* const kLocales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "hu_HU", "ja_JP", "zh_CN", "zh_TW",
                                "ko_KR", "ar_EG", "fa_IR", "he_IL", "hi_IN", "th_TH", "ru_RU", "bg_BG",
                                "es_ES", "es_MX", "pt_BR", "it_IT", "nl_NL", "sv_SE", "fi_FI", "pl_PL",
                                "cs_CZ", "tr_TR", "vi_VN", "sq_AL", "bn_BD", "el_GR", "fr_CA", "C"};

bool number(const std::string& s, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// "mm-dd-yyyy" of a real day, any year.
bool real_date(const std::string& date) {
    int month, day, year;
    if (date.size() != 10 || date[2] != '-' || date[5] != '-' || !number(date, 0, 2, month) ||
        !number(date, 3, 2, day) || !number(date, 6, 4, year))
        return false;
    return std::chrono::year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day))}
        .ok();
}

bool real_time(const std::string& time) {
    int hour, minute;
    return time.size() == 5 && time[2] == ':' && number(time, 0, 2, hour) && number(time, 3, 2, minute) &&
           hour <= 23 && minute <= 59;
}

// Whether the picture writes the year with two digits or fewer.
bool short_year(const std::string& picture) {
    const std::size_t first = picture.find('y');
    if (first == std::string::npos) return false;
    const std::size_t end = picture.find_first_not_of('y', first);
    return (end == std::string::npos ? picture.size() : end) - first <= 2;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const std::optional<ui::Locale> locale = ui::Locale::FromName(kLocales[data[0] % std::size(kLocales)]);
    if (!locale) __builtin_trap();
    std::uint64_t seconds = 0;
    for (int i = 1; i <= 8; ++i) seconds = seconds << 8 | data[i];
    seconds %= 9223286400ull;  // 1970 to 2262, the clock's range
    const auto moment = std::chrono::system_clock::from_time_t(static_cast<std::time_t>(seconds));

    // What the form shows reads back.
    const std::string shown_date = faxdesk::ShortDateText(moment, *locale);
    const std::string shown_time = faxdesk::TimeText(moment, *locale);
    const std::optional<std::string> date = faxdesk::FaxDateOf(shown_date, *locale);
    const std::optional<std::string> time = faxdesk::FaxTimeOf(shown_time, *locale);
    const int year = static_cast<int>(seconds / 31556952) + 1970;  // near enough for the window's edges
    const bool two_digits = short_year(locale->ShortDatePicture());
    if (!two_digits || (year > 1931 && year < 2028)) {
        if (!date || *date != fax::job_date_text(moment)) __builtin_trap();
    }
    if (!time || *time != fax::job_time_text(moment)) __builtin_trap();

    // What the user types reads as nothing or as a date and time the engine takes.
    const std::string typed(reinterpret_cast<const char*>(data) + 9, size - 9);
    const std::size_t split = typed.find('\x1f');
    const std::optional<std::string> typed_date = faxdesk::FaxDateOf(typed.substr(0, split), *locale);
    const std::optional<std::string> typed_time =
        faxdesk::FaxTimeOf(split == std::string::npos ? std::string() : typed.substr(split + 1), *locale);
    if (typed_date && !real_date(*typed_date)) __builtin_trap();
    if (typed_time && !real_time(*typed_time)) __builtin_trap();
    if (typed_date && typed_time && typed_date->substr(6) >= "1970" && typed_date->substr(6) < "2262" &&
        !fax::parse_job_time(*typed_date, *typed_time, moment))
        __builtin_trap();
    return 0;
}
