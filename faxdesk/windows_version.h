// A short name of the running Windows version, as the progress window asks for it to decide on
// its cancel button. This platform is no Windows, so the system's answer is "Failed".
#pragma once

#include <string>

namespace faxdesk {

struct SystemVersion {
    enum class Platform { Windows9x, WindowsNT, Other };
    Platform platform = Platform::Other;
    int major = 0;
    int minor = 0;
};

// What the system reports about itself (Platform::Other here).
SystemVersion QuerySystemVersion();

std::string WindowsVersion(const SystemVersion& version);
std::string WindowsVersion();

}  // namespace faxdesk
