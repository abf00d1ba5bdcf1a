#include "locale_names.h"

#include <QString>

CLocaleNames::CLocaleNames() : CLocaleNames(ui::Locale::UserDefault()) {}

CLocaleNames::CLocaleNames(const ui::Locale& locale) {
    m_dateSeparator = locale.DateSeparator();
    if (QString::fromStdString(m_dateSeparator).size() != 1) m_dateSeparator = "/";
    m_firstDayOfWeek = locale.FirstDayOfWeek();
    // Day k of the week (0 = the first day) is the locale's day number first + 1 + k, wrapped
    // into 1 (Monday) to 7 (Sunday).
    for (int k = 0; k < 7; ++k) {
        const int day = (m_firstDayOfWeek + k) % 7 + 1;
        m_abbrevDayNames[static_cast<size_t>(k)] = locale.AbbrevDayName(day);
        m_dayNames[static_cast<size_t>(k)] = locale.DayName(day);
    }
    for (int m = 1; m <= 12; ++m) m_monthNames[static_cast<size_t>(m - 1)] = locale.MonthName(m);
}
