/*
 * Reads and writes the monitor's settings file through the profile layer and keeps one
 * process-wide set of shared values.
 */
#include "settings.h"

#include "os/profile.h"

namespace faxdesk {

std::optional<std::string> IniValue(const std::string& section, const std::string& key) {
    return os::profile::read(section, key, kIniFile);
}

std::string IniText(const std::string& section, const std::string& key) {
    return IniValue(section, key).value_or("");
}

bool IniWrite(const std::string& section, const std::string& key, const std::string& value) {
    return os::profile::write(section, key, value, kIniFile);
}

std::string SignedText(long long value) {
    return (value < 0 ? "" : " ") + std::to_string(value);
}

SharedValues& Shared() {
    // A function-local static: created on the first call, then the same object on each later one.
    static SharedValues values;
    return values;
}

}  // namespace faxdesk
