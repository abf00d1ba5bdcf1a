// The library's entry points: registration of the type library, the control and its property
// page in the class registry, and their class objects.
#include "automation/control_module.h"
#include "nivor_treeview_ctrl.h"
#include "nivor_treeview_identity.h"
#include "nivor_treeview_proppage.h"

namespace {

automation::ServerModule& Module() {
    static automation::ServerModule module =
        automation::ControlServerModule<CNIVOR_TreeViewCtrl, CNIVOR_TreeViewPropPage>(
            nivor_treeview::kLibrary);
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
