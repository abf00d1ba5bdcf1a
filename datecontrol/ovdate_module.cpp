// The library's entry points: registration of the date control in the class registry, and its
// class object.
#include <memory>

#include "automation/server_module.h"
#include "ovdate_ctrl.h"
#include "ovdate_identity.h"

namespace {

automation::ServerModule& Module() {
    static automation::ServerModule module = automation::ServerModule().add_class(
        {ovdate::kControlClsid, ovdate::kControlProgId, ovdate::kUserTypeName,
         [] { return std::make_shared<CovDateCtrl>(); }});
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
