// Fixed identity of the letter merge control library: what registration writes and what a host
// looks the control up by.
#pragma once

#include "automation/control_module.h"

namespace cvnword {

inline constexpr const char* kDispInterfaceName = "_DCvnword";
inline constexpr const char* kDispInterfaceId = "{BCA7BEC3-3DF9-4145-869B-C18C5D11DDE2}";
inline constexpr const char* kDispInterfaceHelp = "Dispatch interface for Cvnword Control";
inline constexpr const char* kEventInterfaceName = "_DCvnwordEvents";
inline constexpr const char* kEventInterfaceId = "{2B3926A6-CBE5-4733-B780-2174351253E3}";
inline constexpr const char* kEventInterfaceHelp = "Event interface for Cvnword Control";

// What registration writes: the type library, the control and its page (their names are
// string resources 1 and 2).
inline constexpr automation::ControlLibraryIdentity kLibrary{
    .type_library = {.id = "{64B0D725-4297-43F2-AD06-EC72E0EF0222}",
                     .major = 1,
                     .minor = 0,
                     .locale = 1033,
                     .name = "CVNWORDLib",
                     .help_string = "cvnword ActiveX Control module",
                     .help_file = "cvnword.hlp"},
    .control = {.clsid = "{0FDA734D-9274-48AF-955D-600A828E44EB}",
                .prog_id = "CVNWORD.CvnwordCtrl.1",
                .name = "Cvnword Control"},
    .property_page = {.clsid = "{9E66E33F-161B-4AD5-8CF4-50CA98E6098D}",
                      .prog_id = "CVNWORD.CvnwordPropPage.1",
                      .name = "Cvnword Property Page"},
    .threading_model = "Apartment",
    // Set client site first, invisible at run time, inside-out, cannot link inside, recompose
    // on resize.
    .misc_status = 0x20491,
    // Bitmap resource 1.
    .toolbox_bitmap = 1,
};

// The page's caption: string resource 200.
inline constexpr const char* kPropPageCaption = "General";

}  // namespace cvnword
