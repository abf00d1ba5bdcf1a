// The SpecialDays text: entries of a date written "%Y-%m-%d" (ten characters), directly
// followed by its description and "|". Two readers: the property page's list of entries, and
// the calendar's lookup of one day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SpecialDayEntry {
    std::string date;         // the first ten characters of the entry (fewer when it is short)
    std::string description;  // everything after them, unchanged
};

// The page's reading: the whole text trimmed, cut at every "|", empty pieces dropped.
std::vector<SpecialDayEntry> SplitSpecialDays(const std::string& text);

// The calendar's reading, built once for each refresh of the calendar: a day is special when
// its date text occurs anywhere in the text (inside another entry's description too); its
// description is what follows the first occurrence up to the next "|", trimmed, or empty when
// no "|" follows. One pass over the text instead of a search for every day drawn; the pass
// notes where each date's first occurrence stands, and a description is cut out only when
// its day is looked up.
class CSpecialDayIndex {
public:
    explicit CSpecialDayIndex(const std::string& text);

    // The description of a special day; nothing for a day that is not special.
    std::optional<std::string> Lookup(int year, int month, int day) const;
    static std::string DateText(int year, int month, int day);  // "%Y-%m-%d"

private:
    struct Occurrence {
        size_t at;   // where the date text starts
        size_t bar;  // the next "|" after it, or npos
    };
    std::string m_text;
    std::unordered_map<std::uint32_t, Occurrence> m_first;  // yyyymmdd -> first occurrence
};
