/*
 * Builds the automation class record for the fax control from its fixed identity constants and the
 * given factory function.
 */
#include "fax/fax_control_class.h"

#include <utility>

#include "fax_control_identity.h"

namespace fax {

automation::ServerClass FaxControlClass(std::function<std::shared_ptr<automation::Dispatch>()> create) {
    return {fax_control::kClsid, fax_control::kProgId, fax_control::kUserTypeName, std::move(create)};
}

}  // namespace fax
