// The monitor's settings file "wrbench.ini" in the Windows directory, and the values that the
// monitor's windows share for the whole run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace faxdesk {

inline constexpr const char* kIniFile = "wrbench.ini";
inline constexpr const char* kBuiltInBanner = "From: %s  To: %r | %t %d |  Page %c  of %p";
inline constexpr const char* kNoWindirMessage =
    "Error: windir environment variable not defined. Please define it and start again.";

// A value read whole (never cut at a buffer size, so that writing it back loses nothing); ""
// when missing.
std::string IniText(const std::string& section, const std::string& key);
std::optional<std::string> IniValue(const std::string& section, const std::string& key);
// False when the file cannot be written.
bool IniWrite(const std::string& section, const std::string& key, const std::string& value);

// A number after its sign position: " 5", "-5".
std::string SignedText(long long value);

struct SharedValues {
    std::string FaxFileList;
    bool SenderInfoChanged = false;
    bool StatusWindowDeferred = false;
    std::int16_t Resolution = 1;
    std::string DialPrefix, FaxBanner, Company, Name, Voice, Fax;
    std::string FaxFileFilter, CoverPageFilter;
};
SharedValues& Shared();

}  // namespace faxdesk
