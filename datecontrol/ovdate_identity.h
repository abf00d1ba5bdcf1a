// Fixed identity of the date control library: what registration writes, what a host looks
// the control up by, and the version exchanged with persisted data.
#pragma once

#include <cstdint>

#include "automation/control_module.h"

namespace ovdate {

inline constexpr const char* kDispInterfaceName = "_DovDate";
inline constexpr const char* kDispInterfaceId = "{014C44BE-3008-485C-B46F-FE05DA77424A}";
inline constexpr const char* kDispInterfaceHelp = "Dispatch interface for OV Date Control 2.2";
inline constexpr const char* kEventInterfaceName = "_DovDateEvents";
inline constexpr const char* kEventInterfaceId = "{CCDE74E5-847D-4AE0-A848-409CDF6473A4}";
inline constexpr const char* kEventInterfaceHelp = "Event interface for OV Date Control 2.2";

// Persistence exchanges 2.2: the major version in the high word, the minor in the low word.
inline constexpr std::uint32_t kPersistVersion = 0x00020002;
inline constexpr const char* kVersionEntry = "_Version";

// The component categories the control implements.
inline constexpr const char* kCatIdSafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
inline constexpr const char* kCatIdSafeForInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";
inline constexpr automation::ControlLibraryIdentity::Category kCategories[] = {
    {kCatIdSafeForScripting, "Controls that are safely scriptable"},
    {kCatIdSafeForInitializing, "Controls safely initializable from persistent data"},
};

// What registration writes: the type library, the control with its categories and its page
// (their names are string resources 1 and 2).
inline constexpr automation::ControlLibraryIdentity kLibrary{
    .type_library = {.id = "{289E12C3-0FBF-4653-A3A3-C41B99AB2A1F}",
                     .major = 2,
                     .minor = 2,
                     .locale = 1033,
                     .name = "OVDate",
                     .help_string = "OV Date & Date Range Control 2.2",
                     .help_file = "ovDate.hlp"},
    .control = {.clsid = "{4E0CAE10-F78B-4AC2-9213-338CF957F3DB}",
                .prog_id = "OVDATE.ovDateCtrl.1",
                .name = "OV Date Control 2.2"},
    .property_page = {.clsid = "{461EA112-4AE1-4B3E-B1D9-54F2517F9A09}",
                      .prog_id = "OVDATE.ovDatePropPage.1",
                      .name = "OV Date Property Page"},
    .threading_model = "Apartment",
    // Set client site first, activate when visible, inside-out, cannot link inside, recompose
    // on resize.
    .misc_status = 0x20191,
    // Bitmap resource 1.
    .toolbox_bitmap = 1,
    // Containers list it among the objects they insert.
    .insertable = true,
    .categories = kCategories,
};

}  // namespace ovdate
