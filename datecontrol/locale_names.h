// The user locale's names the calendar, the month list, the property page and the edits
// share: day names from the locale's first day of the week, month names, the date separator.
// Read once when the object is built.
#pragma once

#include <array>
#include <string>

#include "ui/locale.h"

class CLocaleNames {
public:
    CLocaleNames();  // the user's locale
    explicit CLocaleNames(const ui::Locale& locale);

    // "/" when the locale gives no separator or one of more than one character.
    std::string m_dateSeparator;
    // 0 Monday ... 6 Sunday.
    int m_firstDayOfWeek = 0;
    // Seven names each, the first being the locale's first day of the week.
    std::array<std::string, 7> m_abbrevDayNames;
    std::array<std::string, 7> m_dayNames;
    // January first.
    std::array<std::string, 12> m_monthNames;
};
