// The library's entry points: registration of the control in the class registry and its class
// object.
#include <memory>

#include "automation/server_module.h"
#include "cvnword_ctrl.h"
#include "cvnword_identity.h"

namespace {

automation::ServerModule& Module() {
    static automation::ServerModule module = automation::ServerModule().add_class(
        {cvnword::kControlClsid, cvnword::kControlProgId, cvnword::kUserTypeName,
         [] { return std::make_shared<CCvnwordCtrl>(); }});
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
