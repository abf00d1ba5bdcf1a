#include "special_days.h"

#include <cctype>
#include <cstdio>

#include <QString>
#include <QStringList>

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Ten characters shaped like a date text: four digits, "-", two digits, "-", two digits.
bool date_shaped(const std::string& text, size_t at) {
    if (at + 10 > text.size()) return false;
    for (size_t i = 0; i < 10; ++i) {
        const char c = text[at + i];
        if (i == 4 || i == 7 ? c != '-' : !digit(c)) return false;
    }
    return true;
}

}  // namespace

std::vector<SpecialDayEntry> SplitSpecialDays(const std::string& text) {
    // Characters, not bytes: a description may hold any text.
    const QString whole = QString::fromStdString(text).trimmed();
    std::vector<SpecialDayEntry> entries;
    for (const QString& piece : whole.split(u'|', Qt::SkipEmptyParts)) {
        // Ten characters; one outside the Basic Multilingual Plane is two UTF-16 units, which
        // are never parted (half of one would be written back as a replacement character).
        qsizetype cut = 0;
        for (int count = 0; count < 10 && cut < piece.size(); ++count) {
            const bool pair = piece.at(cut).isHighSurrogate() && cut + 1 < piece.size() &&
                              piece.at(cut + 1).isLowSurrogate();
            cut += pair ? 2 : 1;
        }
        entries.push_back({piece.left(cut).toStdString(), piece.mid(cut).toStdString()});
    }
    return entries;
}

CSpecialDayIndex::CSpecialDayIndex(const std::string& text) : m_text(text) {
    // Every date text of the whole text, at its first occurrence only: the same answer as a
    // search from the start for each day. Only date-shaped keys can ever be looked up.
    for (size_t at = 0; at + 10 <= m_text.size(); ++at) {
        if (!date_shaped(m_text, at)) continue;
        const auto number = [&](size_t from, size_t count) {
            std::uint32_t n = 0;
            for (size_t i = from; i < from + count; ++i) n = n * 10 + std::uint32_t(m_text[at + i] - '0');
            return n;
        };
        const std::uint32_t key = number(0, 4) * 10000 + number(5, 2) * 100 + number(8, 2);
        if (m_first.count(key)) continue;
        m_first.emplace(key, Occurrence{at, m_text.find('|', at)});
    }
}

std::string CSpecialDayIndex::DateText(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::optional<std::string> CSpecialDayIndex::Lookup(int year, int month, int day) const {
    if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) return std::nullopt;
    const auto found = m_first.find(std::uint32_t(year * 10000 + month * 100 + day));
    if (found == m_first.end()) return std::nullopt;
    const Occurrence& o = found->second;
    if (o.bar == std::string::npos || o.bar <= o.at + 10) return std::string();
    return trimmed(m_text.substr(o.at + 10, o.bar - o.at - 10));
}
