// Fixed identity of the document tree control library: what registration writes and what a
// host looks the control up by.
#pragma once

#include "automation/control_module.h"

namespace nivor_treeview {

inline constexpr const char* kDispInterfaceName = "_DNIVOR_TreeView";
inline constexpr const char* kDispInterfaceId = "{F7591E0A-0745-40CE-B3F6-E26F8FFE45BF}";
inline constexpr const char* kDispInterfaceHelp = "Dispatch interface for KVDCorv_TreeView Control";
inline constexpr const char* kEventInterfaceName = "_DNIVOR_TreeViewEvents";
inline constexpr const char* kEventInterfaceId = "{242834E4-96C9-4436-9C6F-8540F153BB85}";
inline constexpr const char* kEventInterfaceHelp = "Event interface for KVDCorv_TreeView Control";

// What registration writes: the type library, the control and its page (their names are
// string resources 1 and 2).
inline constexpr automation::ControlLibraryIdentity kLibrary{
    .type_library = {.id = "{BEADCE18-2003-48A1-B073-352A0942A969}",
                     .major = 1,
                     .minor = 0,
                     .locale = 1033,
                     .name = "NIVOR_TREEVIEWLib",
                     .help_string = "KVDCorv_TreeView ActiveX Control module",
                     .help_file = "NIVOR_TreeView.hlp"},
    .control = {.clsid = "{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}",
                .prog_id = "KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1",
                .name = "NIVOR_TreeView Control"},
    .property_page = {.clsid = "{C0A04099-995A-4B48-8859-426AEB2E3DC1}",
                      .prog_id = "NIVORTREEVIEW.NIVORTreeViewPropPage.1",
                      .name = "NIVOR_TreeView Property Page"},
    .threading_model = "Apartment",
    // Recompose on resize, cannot link inside, inside-out, activate when visible, set client
    // site first.
    .misc_status = 0x20191,
    // Bitmap resource 1.
    .toolbox_bitmap = 1,
};

// The page's caption: string resource 200.
inline constexpr const char* kPropPageCaption = "General";

// Caption of every message box the control shows (its application name in connect texts is
// kTreeControlAppName of db/connect_text.h).
inline constexpr const char* kMessageCaption = "NIVOR TreeView Control";

}  // namespace nivor_treeview
