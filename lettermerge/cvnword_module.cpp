// The library's entry points: registration of the control and its property page in the class
// registry, and their class objects.
#include <memory>

#include "automation/server_module.h"
#include "cvnword_ctrl.h"
#include "cvnword_identity.h"
#include "cvnword_proppage.h"

namespace {

automation::ServerModule& Module() {
    static automation::ServerModule module =
        automation::ServerModule()
            .add_class({cvnword::kControlClsid, cvnword::kControlProgId, cvnword::kUserTypeName,
                        [] { return std::make_shared<CCvnwordCtrl>(); }})
            .add_class({cvnword::kPropPageClsid, cvnword::kPropPageProgId, cvnword::kPropPageTypeName,
                        [] { return std::make_shared<CCvnwordPropPage>(); }});
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
