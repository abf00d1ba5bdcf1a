// The automation errors the fax control raises of its own (README.md lists them with the
// standard ones it uses).
#pragma once

#include <cstdint>

namespace fax {

inline constexpr std::int32_t kErrInvalidIndex = 381;        // "Invalid property array index"
inline constexpr std::int32_t kErrBadFilter = 30001;         // "Invalid log filter: ... at position N"
inline constexpr std::int32_t kErrNoLogEntry = 30002;        // "No log entry at row N" / "No log entry is selected"
inline constexpr std::int32_t kErrBadDialNumber = 30003;     // "The fax number ... cannot be dialled"
inline constexpr std::int32_t kErrServiceFailed = 30004;     // the fax server's own text
inline constexpr std::int32_t kErrBadModemString = 30005;    // "An init or reset string is one printable line"
inline constexpr std::int32_t kErrBadSchedule = 30006;       // "FaxDate must be mm-dd-yyyy" / "FaxTime must be hh:mm"

}  // namespace fax
