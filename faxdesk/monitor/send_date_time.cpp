#include "send_date_time.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

#include <QString>

#include "ui/date_picture.h"
#include "ui/locale.h"

namespace faxdesk {

namespace {

ui::DateTimeFields LocalFields(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    ui::DateTimeFields f;
    f.year = tm.tm_year + 1900;
    f.month = tm.tm_mon + 1;
    f.day = tm.tm_mday;
    f.hour = tm.tm_hour;
    f.minute = tm.tm_min;
    f.second = tm.tm_sec;
    return f;
}

// The runs of digits in the text and whatever stands outside them, lower-cased.
struct Pieces {
    std::vector<int> numbers;
    std::vector<int> digits;
    std::string rest;
};
Pieces Split(const std::string& text) {
    Pieces p;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            std::size_t j = i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            if (j - i > 4) return {};  // no field of a date or a time has more digits
            p.numbers.push_back(std::stoi(text.substr(i, j - i)));
            p.digits.push_back(static_cast<int>(j - i));
            i = j;
        } else {
            p.rest += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
        }
    }
    return p;
}

// The literal characters of a time picture (everything outside its fields h, H, m, s and t;
// quoted text whole): the separators and unit signs a time written with it holds besides its
// numbers and its AM/PM marker, such as ":" and "," or the Japanese hour, minute and second.
QString PictureLiterals(const std::string& picture) {
    QString literals;
    bool quoted = false;
    for (const QChar c : QString::fromStdString(picture)) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted || !QStringView(u"hHmst").contains(c)) {
            literals += c;
        }
    }
    return literals;
}

// A marker as the time's text is compared with it: lower case, without blanks, dots, colons
// and the picture's literal characters ("p. m." is "pm", "e pasdites," is "epasdites").
std::string Marker(const std::string& text, const QString& literals) {
    QString marker;
    for (const QChar c : QString::fromStdString(text).toLower())
        if (!c.isSpace() && c != u'.' && c != u':' && !literals.contains(c)) marker += c;
    return marker.toStdString();
}

}  // namespace

std::string ShortDateText(std::chrono::system_clock::time_point when, const ui::Locale& locale) {
    return ui::FormatPicture(locale, LocalFields(when), locale.ShortDatePicture(), ui::PictureFields::Date);
}

std::string TimeText(std::chrono::system_clock::time_point when, const ui::Locale& locale) {
    return ui::FormatPicture(locale, LocalFields(when), locale.TimePicture(), ui::PictureFields::Time);
}

std::optional<std::string> FaxDateOf(const std::string& text, const ui::Locale& locale) {
    const Pieces p = Split(text);
    if (p.numbers.size() != 3) return std::nullopt;
    for (char c : p.rest)
        if (std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    // The order of day, month and year as the short date picture has them.
    std::string order;
    for (char c : locale.ShortDatePicture()) {
        const char l = c == 'M' ? 'm' : c;
        if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
    }
    if (order.size() != 3) order = "mdy";
    int day = 0, month = 0, year = 0, year_digits = 0;
    for (int i = 0; i < 3; ++i) {
        if (order[i] == 'd') day = p.numbers[i];
        if (order[i] == 'm') month = p.numbers[i];
        if (order[i] == 'y') year = p.numbers[i], year_digits = p.digits[i];
    }
    if (year_digits <= 2) year += year < 30 ? 2000 : 1900;
    else if (year_digits != 4) return std::nullopt;
    // Checked before the calendar's types hold them: they keep a month and a day in a byte, so
    // a day 9999 would become 15.
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(month),
                                          std::chrono::day(day)};
    if (!ymd.ok()) return std::nullopt;
    char out[48];
    std::snprintf(out, sizeof out, "%02d-%02d-%04d", month, day, year);
    return std::string(out);
}

std::optional<std::string> FaxTimeOf(const std::string& text, const ui::Locale& locale) {
    const Pieces p = Split(text);
    if (p.numbers.size() < 2 || p.numbers.size() > 3) return std::nullopt;
    const QString literals = PictureLiterals(locale.TimePicture()).toLower();  // as the text's rest is
    const std::string marker = Marker(p.rest, literals);
    int hour = p.numbers[0];
    const int minute = p.numbers[1];
    if (minute > 59 || (p.numbers.size() == 3 && p.numbers[2] > 59)) return std::nullopt;
    const std::string am = Marker(locale.AmText(), literals), pm = Marker(locale.PmText(), literals);
    if (marker.empty()) {
        if (hour > 23) return std::nullopt;
    } else if (marker == am || marker == "am" || marker == pm || marker == "pm") {
        if (hour < 1 || hour > 12) return std::nullopt;
        const bool afternoon = marker == pm || marker == "pm";
        hour = hour % 12 + (afternoon ? 12 : 0);
    } else {
        return std::nullopt;
    }
    char out[48];
    std::snprintf(out, sizeof out, "%02d:%02d", hour, minute);
    return std::string(out);
}

}  // namespace faxdesk
