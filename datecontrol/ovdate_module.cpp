// The library's entry points: registration of the type library, the date control (with the
// two component categories it implements) and its property page in the class registry, and
// their class objects.
#include <memory>

#include "automation/server_module.h"
#include "ovdate_ctrl.h"
#include "ovdate_identity.h"
#if OVDATE_HAS_PROPERTY_PAGE
#include "date_prop_page.h"
#endif
#if OVDATE_HAS_DATE_EDIT
#include "date_edit_install.h"
#endif
#if OVDATE_HAS_CALENDAR
#include "calendar_install.h"
#endif

namespace {

#if OVDATE_HAS_CALENDAR
// Every control of the library gets its drop-down calendar.
const bool kCalendarInstalled = (InstallDateCalendar(), true);
#endif

automation::ServerModule& Module() {
    namespace id = ovdate;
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
                        .create = [] { return std::make_shared<CovDateCtrl>(); },
                        .threading_model = id::kThreadingModel,
                        .control = true,
                        .insertable = true,
                        .misc_status = id::kMiscStatus,
                        .toolbox_bitmap = id::kToolboxBitmap,
                        .categories = {{id::kCatIdSafeForScripting, id::kCatSafeForScriptingText},
                                       {id::kCatIdSafeForInitializing, id::kCatSafeForInitializingText}}})
#if OVDATE_HAS_PROPERTY_PAGE
            .add_class({.clsid = id::kPropPageClsid,
                        .prog_id = id::kPropPageProgId,
                        .name = id::kPropPageTypeName,
                        .create = [] { return std::make_shared<CovDatePropPage>(); },
                        .threading_model = id::kThreadingModel})
#endif
        ;
    return module;
}

#if OVDATE_HAS_DATE_EDIT
// Loading the library gives every control it makes its segmented edits.
[[maybe_unused]] const bool g_dateEditsInstalled = (InstallDateEdits(), true);
#endif

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
