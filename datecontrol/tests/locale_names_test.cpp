// CLocaleNames over the user's locale, and the two readers of the SpecialDays text.
#include <QLocale>

#include <gtest/gtest.h>

#include "locale_names.h"
#include "special_days.h"

namespace {

// One expected row per locale: firstDay counts from Monday as 0, so en_US's Sunday is 6, en_GB's
// Monday is 0 and ar_EG's row gives 5.
struct NamesCase {
    const char* locale;
    int firstDay;
    const char* firstDayName;
    const char* firstAbbrev;
    const char* lastDayName;
    const char* december;
    const char* separator;
};

// Names each parameterized case in test output by its locale text.
void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.locale; }

class LocaleNames : public ::testing::TestWithParam<NamesCase> {};

// The locale is set as Qt's default only while the CLocaleNames object is built and is put back to
// en_US before any check, so every expected value here must have been taken at construction and
// not read from the locale later.
TEST_P(LocaleNames, RotatedFromTheFirstDayOfTheWeek) {
    const NamesCase& c = GetParam();
    QLocale::setDefault(QLocale(QString::fromUtf8(c.locale)));
    const CLocaleNames names;  // the user's locale
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(names.m_firstDayOfWeek, c.firstDay);
    // The day arrays start at the locale's first day of the week, so index 0 is that day and index
    // 6 the day before it.
    EXPECT_EQ(names.m_dayNames[0], c.firstDayName);
    EXPECT_EQ(names.m_abbrevDayNames[0], c.firstAbbrev);
    EXPECT_EQ(names.m_dayNames[6], c.lastDayName);
    // Month names are zero-based, so index 11 is December.
    EXPECT_EQ(names.m_monthNames[11], c.december);
    // hu_HU and ar_EG expect "/" here, although their own separators are longer than one
    // character.
    EXPECT_EQ(names.m_dateSeparator, c.separator);
}

// The "C" locale is expected to give the same names, first day and separator as en_US.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleNames,
    ::testing::Values(NamesCase{"en_US", 6, "Sunday", "Sun", "Saturday", "December", "/"},
                      NamesCase{"en_GB", 0, "Monday", "Mon", "Sunday", "December", "/"},
                      NamesCase{"de_DE", 0, "Montag", "Mo.", "Sonntag", "Dezember", "."},
                      NamesCase{"nl_NL", 0, "maandag", "ma", "zondag", "december", "-"},
                      // ". " and the right-to-left mark before "/" are longer than one character.
                      NamesCase{"hu_HU", 0, "hétfő", "H", "vasárnap", "december", "/"},
                      NamesCase{"ar_EG", 5, "السبت", "السبت", "الجمعة", "ديسمبر", "/"},
                      NamesCase{"ja_JP", 6, "日曜日", "日", "土曜日", "12月", "/"},
                      NamesCase{"es_ES", 0, "lunes", "lun", "domingo", "diciembre", "/"},
                      NamesCase{"bg_BG", 0, "понеделник", "пн", "неделя", "декември", "."},
                      NamesCase{"C", 6, "Sunday", "Sun", "Saturday", "December", "/"}));

// From these cases: leading and trailing blanks of the whole text are dropped, the rest is split
// at each "|", empty pieces are skipped, and each piece's first ten characters are the date and
// the rest, untrimmed, the description; a piece shorter than ten characters is all date with an
// empty description.
TEST(SplitSpecialDays, PageReading) {
    struct Case { const char* text; std::vector<SpecialDayEntry> expected; };
    const Case cases[] = {
        {"2006-12-25Holiday|2006-12-26 |", {{"2006-12-25", "Holiday"}, {"2006-12-26", " "}}},
        {"  \t2006-12-25Holiday||| 2006-12-26 |  ", {{"2006-12-25", "Holiday"}, {" 2006-12-2", "6 "}}},
        {"", {}},
        {"   ", {}},
        {"short|2006-01-01", {{"short", ""}, {"2006-01-01", ""}}},
        {"2006-01-01a|b|", {{"2006-01-01", "a"}, {"b", ""}}},  // a "|" in a description cuts it
        {"2026-03-07Geburtstag von Jürgen|", {{"2026-03-07", "Geburtstag von Jürgen"}}},
        // A character of two UTF-16 units at the cut stays whole on one side.
        {"abcdefghi\U0001F600 note|x\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600!",
         {{"abcdefghi\U0001F600", " note"},
          {"x\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", "!"}}},
    };
    // The size is asserted first so the loop below never indexes past the shorter of the two
    // lists.
    for (const Case& c : cases) {
        const auto entries = SplitSpecialDays(c.text);
        ASSERT_EQ(entries.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].date, c.expected[i].date) << c.text;
            EXPECT_EQ(entries[i].description, c.expected[i].description) << c.text;
        }
    }
}

// Lookup gives the trimmed description of the first place the day's date text occurs, an empty
// string when the date is there but nothing but blanks follows it before "|" or the end, and
// nullopt when the date text does not occur.
TEST(SpecialDayIndex, CalendarReadingFirstOccurrence) {
    const std::string text =
        "2006-12-25 Christmas |2006-12-26 |2007-01-01New year, not 2006-12-25 again|2006-12-25Second|2007-05-01";
    const CSpecialDayIndex index(text);
    struct Case { int y, m, d; std::optional<std::string> expected; };
    const Case cases[] = {
        {2006, 12, 25, "Christmas"},  // the first occurrence, trimmed
        {2006, 12, 26, ""},           // a blank description is none
        {2007, 1, 1, "New year, not 2006-12-25 again"},
        {2007, 5, 1, ""},             // no "|" after it
        {2006, 12, 27, std::nullopt},
        {2007, 1, 2, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(index.Lookup(c.y, c.m, c.d), c.expected) << c.d;
    // A date text inside another entry's description marks that day too.
    const CSpecialDayIndex inside("2006-01-01see 2006-02-02 too|");
    EXPECT_EQ(inside.Lookup(2006, 2, 2), "too");
    EXPECT_EQ(CSpecialDayIndex("").Lookup(2006, 1, 1), std::nullopt);
}

// For day 1 the search finds "2026-03-01" at offset 1 and gives "a"; day 4 is found inside
// "2026-03-012026-03-04c" and gives "c"; day 5 has no "|" after it and gives ""; day 6 is absent
// and gives nullopt.
TEST(SpecialDayIndex, SameAnswersAsSearchingTheText) {
    // The calendar's rule written out with a search for every day, against the index.
    const std::string text = " 2026-03-01a|2026-03-02|x2026-03-03  b  |2026-03-012026-03-04c|2026-03-05";
    const CSpecialDayIndex index(text);
    for (int day = 1; day <= 6; ++day) {
        // The key is the date text searched for in the text, both by this loop and by the index.
        const std::string key = CSpecialDayIndex::DateText(2026, 3, day);
        const size_t at = text.find(key);
        std::optional<std::string> searched;
        if (at != std::string::npos) {
            const size_t bar = text.find('|', at);
            // The description starts ten characters after the match, past the date text, and is
            // empty when no "|" follows.
            std::string d = bar == std::string::npos ? "" : text.substr(at + 10, bar - at - 10);
            const size_t b = d.find_first_not_of(" \t"), e = d.find_last_not_of(" \t");
            // A description of only blanks or tabs becomes an empty string, not nullopt, matching
            // the index's blank-is-none rule.
            searched = b == std::string::npos ? "" : d.substr(b, e - b + 1);
        }
        EXPECT_EQ(index.Lookup(2026, 3, day), searched) << key;
    }
}

}  // namespace
