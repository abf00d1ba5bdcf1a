/*
 * Turns a reported platform and version into a short Windows name; the no-argument overload asks
 * QuerySystemVersion, whose default-built answer has Platform::Other and so gives "Failed".
 */
#include "windows_version.h"

namespace faxdesk {

SystemVersion QuerySystemVersion() { return {}; }

// A known platform with an unlisted version gives an empty string, not "Failed": Windows9x with
// minor 5 leaves the inner switch and returns "".
std::string WindowsVersion(const SystemVersion& version) {
    switch (version.platform) {
        case SystemVersion::Platform::Windows9x:
            switch (version.minor) {
                case 0: return "95";
                case 10: return "98";
                case 90: return "ME";
            }
            return "";
        case SystemVersion::Platform::WindowsNT:
            if (version.major == 3) return "3.51";
            if (version.major == 4) return "4.0";
            if (version.major == 5 && version.minor == 0) return "2000";
            if (version.major == 5 && version.minor == 1) return "WinXP/.NET Server";
            return "";
        case SystemVersion::Platform::Other:
            break;
    }
    return "Failed";
}

std::string WindowsVersion() { return WindowsVersion(QuerySystemVersion()); }

}  // namespace faxdesk
