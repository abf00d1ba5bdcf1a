// Fixed identity of the fax control library: what registration writes and what a host looks
// the control up by.
#pragma once

namespace fax_control {

inline constexpr const char* kProgId = "FAXOCX.FaxManCtrl.1";
inline constexpr const char* kClsid = "{5A0E3C61-2B7D-4F1E-9C84-3D6F1B2A7E90}";
inline constexpr const char* kUserTypeName = "Corvane Fax Control";
inline constexpr const char* kDispInterfaceName = "_DFaxControl";
inline constexpr const char* kEventInterfaceName = "_DFaxControlEvents";

}  // namespace fax_control
