// A registered class and the dispatch interface of its object as text, one record or member a
// line:
//   class OVDATE.ovDateCtrl.1 {4E0CAE10-...} "OV Date Control 2.2"
//     library /opt/corvane/lib/libOVDATE.so
//     threading Apartment
//     control insertable
//     miscstatus 0x00020191
//     toolbox bitmap 1
//     typelib {289E12C3-...} 2.2 OVDate locale 1033 helpfile "ovDate.hlp" "OV Date & Date Range Control 2.2"
//     category {7DD95801-...} "Controls that are safely scriptable"
//     proppage {461EA112-...} OVDATE.ovDatePropPage.1 "OV Date Property Page" threading Apartment
//   interface _DTestControl {...} hidden "Dispatch interface for ..."
//     property 7 ClickCount: I4 readonly "property ClickCount"
//     method 20 Add(I4 a, I4 b): I4
//   events _DTestControlEvents {...} "Event interface for ..."
//     event 2 KeyPressed(I2* KeyCode, I2 Shift)
#pragma once

#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/registry.h"
#include "automation/type_info.h"

namespace corvhost {

// The class line and what registering wrote beside it; the type library, categories and
// property pages (those the object names) as the registry holds them.
std::vector<std::string> describe_class(const automation::Registry& registry, const automation::ClassEntry& entry,
                                        const automation::Dispatch& object);
std::vector<std::string> describe_interface(const automation::TypeInfo& info);

}  // namespace corvhost
