// The library's entry points: registration of the type library, the control and its property
// page in the class registry, and their class objects.
#include <memory>

#include "automation/server_module.h"
#include "cvnword_ctrl.h"
#include "cvnword_identity.h"
#include "cvnword_proppage.h"

namespace {

automation::ServerModule& Module() {
    namespace id = cvnword;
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
                        .create = [] { return std::make_shared<CCvnwordCtrl>(); },
                        .threading_model = id::kThreadingModel,
                        .control = true,
                        .insertable = false,
                        .misc_status = id::kMiscStatus,
                        .toolbox_bitmap = id::kToolboxBitmap})
            .add_class({.clsid = id::kPropPageClsid,
                        .prog_id = id::kPropPageProgId,
                        .name = id::kPropPageTypeName,
                        .create = [] { return std::make_shared<CCvnwordPropPage>(); },
                        .threading_model = id::kThreadingModel});
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
