/*
 * Formats a date as the "yyyy-MM-dd" text of a special day, joins list rows into the SpecialDays
 * text and parses a row's date text.
 */
#include "special_day_rows.h"

#include <cctype>

namespace {

constexpr std::size_t kDateLength = 10;

// The caller must make sure the text has from + count characters; ParseSpecialDate checks the
// length first.
bool Digits(const std::string& text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

std::string SpecialDateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string JoinSpecialDays(const std::vector<SpecialDayEntry>& rows) {
    std::string text;
    for (const SpecialDayEntry& row : rows) {
        text += row.date;
        // For example {"2006-12-26", ""} becomes "2006-12-26 |", while a malformed date keeps no
        // blank.
        if (row.description.empty() && row.date.size() == kDateLength) text += ' ';
        else text += row.description;
        text += '|';
    }
    return text;
}

QDate ParseSpecialDate(const std::string& text, const QDate& fallback) {
    if (text.size() != kDateLength || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4) ||
        !Digits(text, 5, 2) || !Digits(text, 8, 2))
        return fallback;
    // QDate rejects days that do not exist, such as 2006-02-30, which then give `fallback`.
    const QDate date(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2)));
    return date.isValid() ? date : fallback;
}
