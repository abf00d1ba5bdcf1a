// The property page's side of the SpecialDays text: the rows of its list written back as the
// text, and the date of a row read for editing.
#pragma once

#include <string>
#include <vector>

#include <QDate>

#include "special_days.h"

// "%Y-%m-%d", the date text of every entry the page writes.
std::string SpecialDateText(const QDate& date);

// The rows, top to bottom: each date text, its description (a single blank when empty) and
// "|", every text whole. A row whose date text is not ten characters (a malformed entry that
// was loaded) is written back as it was read, date text and description and "|" with no
// blank added, so that loading and applying the page again leaves the text as it is.
std::string JoinSpecialDays(const std::vector<SpecialDayEntry>& rows);

// The date of a row's date text: year from its first four characters, month from the sixth
// and seventh, day from its last two. A text that is not a date "YYYY-MM-DD" of ten
// characters (too short, not digits, no such day) gives `fallback`.
QDate ParseSpecialDate(const std::string& text, const QDate& fallback);
