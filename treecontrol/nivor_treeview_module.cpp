// The library's entry points: registration of the control and its property page in the class
// registry, and their class objects.
#include <memory>

#include "automation/server_module.h"
#include "nivor_treeview_ctrl.h"
#include "nivor_treeview_identity.h"
#include "nivor_treeview_proppage.h"

namespace {

automation::ServerModule& Module() {
    static automation::ServerModule module =
        automation::ServerModule()
            .add_class({nivor_treeview::kControlClsid, nivor_treeview::kControlProgId,
                        nivor_treeview::kUserTypeName,
                        [] { return std::make_shared<CNIVOR_TreeViewCtrl>(); }})
            .add_class({nivor_treeview::kPropPageClsid, nivor_treeview::kPropPageProgId,
                        nivor_treeview::kPropPageTypeName,
                        [] { return std::make_shared<CNIVOR_TreeViewPropPage>(); }});
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
