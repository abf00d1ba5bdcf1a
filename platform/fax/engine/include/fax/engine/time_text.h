#pragma once
// Moments as the fax server writes and reads them, in local time.
#include "fax/engine/engine_types.h"

#include <optional>
#include <string>

namespace fax {

// "yyyy-mm-dd hh:mm:ss": how the store keeps dates, so that text order is time order.
std::string local_time_text(TimePoint when);
// "mm-dd-yyyy" and "hh:mm": how a job names its date and time.
std::string job_date_text(TimePoint when);
std::string job_time_text(TimePoint when);
// A job's date ("mm-dd-yyyy", 1970 up to the clock's end in April 2262) and time ("hh:mm",
// 00:00 to 23:59); an empty date is today's, an empty time is midnight. nullopt when either is
// not a real date or time, or the moment is past the clock's end.
std::optional<TimePoint> parse_job_time(const std::string& date, const std::string& time, TimePoint now);

} // namespace fax
