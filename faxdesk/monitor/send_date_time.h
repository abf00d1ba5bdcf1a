// The send form's date and time fields: shown in the system's short date and time formats, and
// read back into the fax control's "mm-dd-yyyy" and "hh:mm".
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ui { class Locale; }

namespace faxdesk {

std::string ShortDateText(std::chrono::system_clock::time_point when, const ui::Locale& locale);
std::string TimeText(std::chrono::system_clock::time_point when, const ui::Locale& locale);

// A date written in the locale's short date order (day, month and year as numbers, any
// separators; a two-digit year is 1930 to 2029) as "mm-dd-yyyy"; nothing when it is no date.
std::optional<std::string> FaxDateOf(const std::string& text, const ui::Locale& locale);
// A time "h:mm" or "h:mm:ss", with or without the AM/PM marker, as "hh:mm" (00 to 23);
// nothing when it is no time. The separators and unit signs of the locale's time picture may
// stand anywhere ("22時13分20秒", "오후 10시 13분", "10:13:20 e pasdites,"), and the marker is
// compared without case, blanks and dots.
std::optional<std::string> FaxTimeOf(const std::string& text, const ui::Locale& locale);

}  // namespace faxdesk
