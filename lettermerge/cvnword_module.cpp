// The library's entry points: registration of the type library, the control and its property
// page in the class registry, and their class objects.
#include "automation/control_module.h"
#include "cvnword_ctrl.h"
#include "cvnword_identity.h"
#include "cvnword_proppage.h"

namespace {

automation::ServerModule& Module() {
    static automation::ServerModule module =
        automation::ControlServerModule<CCvnwordCtrl, CCvnwordPropPage>(cvnword::kLibrary);
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
