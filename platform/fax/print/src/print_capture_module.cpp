// The print-capture control library's entry points: registration and its class object.
#include <memory>

#include "automation/server_module.h"
#include "fax/print_capture_control.h"

namespace {

automation::ServerModule& Module() {
    namespace id = fax::print_capture_control;
    static automation::ServerModule module = automation::ServerModule().add_class(
        {id::kClsid, id::kProgId, id::kUserTypeName, [] { return std::make_shared<fax::PrintCaptureControl>(); }});
    return module;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
