// The library's entry points: registration of the fax control in the class registry and its
// class object. Controls the library makes run on the fax engine of the server folder
// ($CORVANE_FAX_DIR, else the user's data folder), one engine shared by the process's controls.
#include <memory>

#include "automation/server_module.h"
#include "fax/engine_fax_service.h"
#include "fax/fax_control.h"
#include "fax/fax_control_class.h"
#include "fax/fax_service_provider.h"

namespace {

automation::ServerModule& Module() {
    static automation::ServerModule module = automation::ServerModule().add_class(fax::FaxControlClass([] {
        static const bool installed = (fax::SetFaxServiceFactory(fax::SharedEngineFaxService), true);
        (void)installed;
        return std::make_shared<fax::FaxControl>();
    }));
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
