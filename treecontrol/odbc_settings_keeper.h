// Keeps the ODBC installer library loaded while the control library is. The SQLite driver
// loads that library for each connection and unloads it again, losing its settings cache
// every time; holding it here keeps the cache, and one copy of it, for the life of the process.
#pragma once

namespace nivor_treeview {

void KeepOdbcSettingsLoaded();

}  // namespace nivor_treeview
