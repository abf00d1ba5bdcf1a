// The library's entry points: registration of the type library, the date control (with the
// two component categories it implements) and its property page in the class registry, and
// their class objects.
#include "automation/control_module.h"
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

#if OVDATE_HAS_PROPERTY_PAGE
using PropertyPage = CovDatePropPage;
#else
using PropertyPage = void;
#endif

automation::ServerModule& Module() {
    static automation::ServerModule module =
        automation::ControlServerModule<CovDateCtrl, PropertyPage>(ovdate::kLibrary);
    return module;
}

#if OVDATE_HAS_DATE_EDIT
// Loading the library gives every control it makes its segmented edits.
[[maybe_unused]] const bool g_dateEditsInstalled = (InstallDateEdits(), true);
#endif

}  // namespace

CORV_EXPORT_SERVER_MODULE(Module)
