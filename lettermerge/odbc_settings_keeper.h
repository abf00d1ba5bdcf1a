// Keeps the ODBC settings library loaded for the life of the control's library.
#pragma once

namespace cvnword {

// The driver manager loads the settings library with each driver and unloads it with the last
// connection, losing the settings it read; linking it here keeps one copy for the process.
void KeepOdbcSettingsLoaded();

}  // namespace cvnword
