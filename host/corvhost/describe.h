// The dispatch interface of an object as text, one member a line:
//   interface _DTestControl
//     property 7 ClickCount: I4 readonly "property ClickCount"
//     method 20 Add(I4 a, I4 b): I4
//   events _DTestControlEvents
//     event 2 KeyPressed(I2* KeyCode, I2 Shift)
#pragma once

#include <string>
#include <vector>

#include "automation/type_info.h"

namespace corvhost {

std::vector<std::string> describe_interface(const automation::TypeInfo& info);

}  // namespace corvhost
