// Fixed identity of the date control library: what registration writes, what a host looks
// the control up by, and the version exchanged with persisted data.
#pragma once

#include <cstdint>

namespace ovdate {

inline constexpr const char* kControlProgId = "OVDATE.ovDateCtrl.1";
inline constexpr const char* kControlClsid = "{4E0CAE10-F78B-4AC2-9213-338CF957F3DB}";
inline constexpr const char* kPropPageProgId = "OVDATE.ovDatePropPage.1";
inline constexpr const char* kPropPageClsid = "{461EA112-4AE1-4B3E-B1D9-54F2517F9A09}";

inline constexpr const char* kTypeLibName = "OVDate";
inline constexpr const char* kTypeLibId = "{289E12C3-0FBF-4653-A3A3-C41B99AB2A1F}";
inline constexpr int kTypeLibMajor = 2;
inline constexpr int kTypeLibMinor = 2;
inline constexpr int kTypeLibLocale = 1033;
inline constexpr const char* kTypeLibHelpFile = "ovDate.hlp";
inline constexpr const char* kTypeLibHelp = "OV Date & Date Range Control 2.2";

inline constexpr const char* kDispInterfaceName = "_DovDate";
inline constexpr const char* kDispInterfaceId = "{014C44BE-3008-485C-B46F-FE05DA77424A}";
inline constexpr const char* kDispInterfaceHelp = "Dispatch interface for OV Date Control 2.2";
inline constexpr const char* kEventInterfaceName = "_DovDateEvents";
inline constexpr const char* kEventInterfaceId = "{CCDE74E5-847D-4AE0-A848-409CDF6473A4}";
inline constexpr const char* kEventInterfaceHelp = "Event interface for OV Date Control 2.2";

// String resources 1 and 2.
inline constexpr const char* kUserTypeName = "OV Date Control 2.2";
inline constexpr const char* kPropPageTypeName = "OV Date Property Page";

// Set client site first, activate when visible, inside-out, cannot link inside, recompose on
// resize.
inline constexpr std::uint32_t kMiscStatus = 0x20191;
inline constexpr const char* kThreadingModel = "Apartment";
// The toolbox bitmap: bitmap resource 1.
inline constexpr int kToolboxBitmap = 1;

// Persistence exchanges 2.2: the major version in the high word, the minor in the low word.
inline constexpr std::uint32_t kPersistVersion = 0x00020002;
inline constexpr const char* kVersionEntry = "_Version";

// Component categories entered at registration.
inline constexpr const char* kCatIdSafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
inline constexpr const char* kCatSafeForScriptingText = "Controls that are safely scriptable";
inline constexpr const char* kCatIdSafeForInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";
inline constexpr const char* kCatSafeForInitializingText =
    "Controls safely initializable from persistent data";

}  // namespace ovdate
