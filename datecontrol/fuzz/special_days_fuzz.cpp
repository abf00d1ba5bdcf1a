// The SpecialDays text (a property the user types or a file brings): the page's list of
// entries and the calendar's index. The index must answer as a search from the start of the
// text does for every day it holds, and for a few days it may not.
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>

#include <QByteArray>
#include <QString>

#include "special_days.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The day's description by a plain search: what follows the first occurrence of its date text
// up to the next "|", trimmed; empty without a "|".
std::optional<std::string> searched(const std::string& text, int year, int month, int day) {
    const std::string key = CSpecialDayIndex::DateText(year, month, day);
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t bar = text.find('|', at);
    if (bar == std::string::npos || bar <= at + key.size()) return std::string();
    size_t begin = at + key.size(), end = bar;
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

void check(const CSpecialDayIndex& index, const std::string& text, int year, int month, int day) {
    const std::optional<std::string> found = index.Lookup(year, month, day);
    const std::optional<std::string> expected = searched(text, year, month, day);
    if (found != expected) {
        std::fprintf(stderr, "%04d-%02d-%02d: index %s, search %s\n", year, month, day,
                     found ? found->c_str() : "(none)", expected ? expected->c_str() : "(none)");
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Each entry is a piece of the text cut in two: nothing of a (valid UTF-8) text is lost or
    // changed, so the page writes back what it read.
    const bool utf8 = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8() ==
                      QByteArray(text.data(), qsizetype(text.size()));
    for (const SpecialDayEntry& entry : SplitSpecialDays(text)) {
        if (entry.date.empty() || entry.date.find('|') != std::string::npos ||
            entry.description.find('|') != std::string::npos)
            __builtin_trap();
        if (utf8 && text.find(entry.date + entry.description) == std::string::npos) {
            std::fprintf(stderr, "entry \"%s\" + \"%s\" is not in the text\n", entry.date.c_str(),
                         entry.description.c_str());
            __builtin_trap();
        }
    }

    const CSpecialDayIndex index(text);
    // Every date-shaped text of the input, then days around the ends of the calendar.
    for (size_t at = 0; at + 10 <= text.size(); ++at) {
        bool shaped = true;
        for (size_t i = 0; i < 10 && shaped; ++i)
            shaped = i == 4 || i == 7 ? text[at + i] == '-' : digit(text[at + i]);
        if (!shaped) continue;
        const auto number = [&](size_t from, size_t count) { return std::stoi(text.substr(at + from, count)); };
        check(index, text, number(0, 4), number(5, 2), number(8, 2));
    }
    for (const auto& [y, m, d] : {std::tuple{2026, 3, 7}, {0, 0, 0}, {9999, 99, 99}, {100, 1, 1}})
        check(index, text, y, m, d);
    // Days no date text of ten characters can name are never special.
    for (const auto& [y, m, d] : {std::tuple{-1, 1, 1}, {10000, 1, 1}, {2026, 100, 1}, {2026, 1, -5}})
        if (index.Lookup(y, m, d)) __builtin_trap();
    return 0;
}
