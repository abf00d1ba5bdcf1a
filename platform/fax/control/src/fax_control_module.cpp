// The library's entry points: registration of the fax control in the class registry and its
// class object.
#include <memory>

#include "automation/server_module.h"
#include "fax/fax_control.h"
#include "fax_control_identity.h"

namespace {

automation::ServerModule& Module() {
    static automation::ServerModule module = automation::ServerModule().add_class(
        {fax_control::kClsid, fax_control::kProgId, fax_control::kUserTypeName,
         [] { return std::make_shared<fax::FaxControl>(); }});
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
