// The fax control's class as a control library enters it in the class registry: its identity
// (ProgID, CLSID, user type name) with the library's own way of making a control.
#pragma once

#include <functional>
#include <memory>

#include "automation/server_module.h"

namespace fax {

automation::ServerClass FaxControlClass(std::function<std::shared_ptr<automation::Dispatch>()> create);

}  // namespace fax
