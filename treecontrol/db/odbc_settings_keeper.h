// Keeps the ODBC installer library loaded while a control library is. The SQLite driver loads
// that library for each connection and unloads it again, losing its settings cache every time;
// holding it here keeps the cache, and one copy of it, for the life of the process.
#pragma once

void KeepOdbcSettingsLoaded();
