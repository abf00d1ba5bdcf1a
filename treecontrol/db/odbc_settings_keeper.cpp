#include "odbc_settings_keeper.h"

#include <odbcinst.h>

void KeepOdbcSettingsLoaded() {
    // Any call links the library into this one, which is all that is needed.
    static const bool loaded = [] {
        UWORD mode = 0;
        SQLGetConfigMode(&mode);
        return true;
    }();
    (void)loaded;
}
