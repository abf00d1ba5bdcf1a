// Fixed identity of the letter merge control library: what registration writes and what a host
// looks the control up by.
#pragma once

#include <cstdint>

namespace cvnword {

inline constexpr const char* kControlProgId = "CVNWORD.CvnwordCtrl.1";
inline constexpr const char* kControlClsid = "{0FDA734D-9274-48AF-955D-600A828E44EB}";
inline constexpr const char* kPropPageProgId = "CVNWORD.CvnwordPropPage.1";
inline constexpr const char* kPropPageClsid = "{9E66E33F-161B-4AD5-8CF4-50CA98E6098D}";

inline constexpr const char* kTypeLibName = "CVNWORDLib";
inline constexpr const char* kTypeLibId = "{64B0D725-4297-43F2-AD06-EC72E0EF0222}";
inline constexpr int kTypeLibMajor = 1;
inline constexpr int kTypeLibMinor = 0;
inline constexpr int kTypeLibLocale = 1033;
inline constexpr const char* kTypeLibHelp = "cvnword ActiveX Control module";
inline constexpr const char* kTypeLibHelpFile = "cvnword.hlp";

inline constexpr const char* kDispInterfaceName = "_DCvnword";
inline constexpr const char* kDispInterfaceId = "{BCA7BEC3-3DF9-4145-869B-C18C5D11DDE2}";
inline constexpr const char* kDispInterfaceHelp = "Dispatch interface for Cvnword Control";
inline constexpr const char* kEventInterfaceName = "_DCvnwordEvents";
inline constexpr const char* kEventInterfaceId = "{2B3926A6-CBE5-4733-B780-2174351253E3}";
inline constexpr const char* kEventInterfaceHelp = "Event interface for Cvnword Control";

// String resources 1, 2 and 200.
inline constexpr const char* kUserTypeName = "Cvnword Control";
inline constexpr const char* kPropPageTypeName = "Cvnword Property Page";
inline constexpr const char* kPropPageCaption = "General";

// Set client site first, invisible at run time, inside-out, cannot link inside, recompose on
// resize.
inline constexpr std::uint32_t kMiscStatus = 0x20491;
inline constexpr const char* kThreadingModel = "Apartment";
// The toolbox bitmap: bitmap resource 1.
inline constexpr int kToolboxBitmap = 1;

}  // namespace cvnword
