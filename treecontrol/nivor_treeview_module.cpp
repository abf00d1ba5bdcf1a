// The library's entry points: registration of the type library, the control and its property
// page in the class registry, and their class objects.
#include <memory>

#include "automation/server_module.h"
#include "nivor_treeview_ctrl.h"
#include "nivor_treeview_identity.h"
#include "nivor_treeview_proppage.h"

namespace {

automation::ServerModule& Module() {
    namespace id = nivor_treeview;
    static automation::ServerModule module =
        automation::ServerModule()
            .type_library({.id = id::kTypeLibId,
                           .major = id::kTypeLibMajor,
                           .minor = id::kTypeLibMinor,
                           .locale = id::kTypeLibLocale,
                           .name = id::kTypeLibName,
                           .help_string = id::kTypeLibHelp,
                           .help_file = id::kTypeLibHelpFile})
            .add_class({.clsid = id::kControlClsid,
                        .prog_id = id::kControlProgId,
                        .name = id::kUserTypeName,
                        .create = [] { return std::make_shared<CNIVOR_TreeViewCtrl>(); },
                        .threading_model = id::kThreadingModel,
                        .control = true,
                        .insertable = false,
                        .misc_status = id::kMiscStatus,
                        .toolbox_bitmap = id::kToolboxBitmap})
            .add_class({.clsid = id::kPropPageClsid,
                        .prog_id = id::kPropPageProgId,
                        .name = id::kPropPageTypeName,
                        .create = [] { return std::make_shared<CNIVOR_TreeViewPropPage>(); },
                        .threading_model = id::kThreadingModel});
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
