// Fixed identity of the document tree control library: what registration writes and what a
// host looks the control up by.
#pragma once

#include <cstdint>

namespace nivor_treeview {

inline constexpr const char* kControlProgId = "KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1";
inline constexpr const char* kControlClsid = "{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}";
inline constexpr const char* kPropPageProgId = "NIVORTREEVIEW.NIVORTreeViewPropPage.1";
inline constexpr const char* kPropPageClsid = "{C0A04099-995A-4B48-8859-426AEB2E3DC1}";

inline constexpr const char* kTypeLibName = "NIVOR_TREEVIEWLib";
inline constexpr const char* kTypeLibId = "{BEADCE18-2003-48A1-B073-352A0942A969}";
inline constexpr int kTypeLibMajor = 1;
inline constexpr int kTypeLibMinor = 0;
inline constexpr int kTypeLibLocale = 1033;
inline constexpr const char* kTypeLibHelpFile = "NIVOR_TreeView.hlp";
inline constexpr const char* kTypeLibHelp = "KVDCorv_TreeView ActiveX Control module";

inline constexpr const char* kDispInterfaceName = "_DNIVOR_TreeView";
inline constexpr const char* kDispInterfaceId = "{F7591E0A-0745-40CE-B3F6-E26F8FFE45BF}";
inline constexpr const char* kDispInterfaceHelp = "Dispatch interface for KVDCorv_TreeView Control";
inline constexpr const char* kEventInterfaceName = "_DNIVOR_TreeViewEvents";
inline constexpr const char* kEventInterfaceId = "{242834E4-96C9-4436-9C6F-8540F153BB85}";
inline constexpr const char* kEventInterfaceHelp = "Event interface for KVDCorv_TreeView Control";

// String resources 1, 2 and 200.
inline constexpr const char* kUserTypeName = "NIVOR_TreeView Control";
inline constexpr const char* kPropPageTypeName = "NIVOR_TreeView Property Page";
inline constexpr const char* kPropPageCaption = "General";

// Recompose on resize, cannot link inside, inside-out, activate when visible, set client site
// first.
inline constexpr std::uint32_t kMiscStatus = 0x20191;
inline constexpr const char* kThreadingModel = "Apartment";
// The toolbox bitmap: bitmap resource 1.
inline constexpr int kToolboxBitmap = 1;

// Caption of every message box the control shows (its application name in connect texts is
// kTreeControlAppName of db/connect_text.h).
inline constexpr const char* kMessageCaption = "NIVOR TreeView Control";

}  // namespace nivor_treeview
