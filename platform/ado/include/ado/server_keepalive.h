// TCP keep-alives and a user time-out for every connection to PostgreSQL through its ODBC
// driver, which hands libpq options on through its "pqopt" attribute. A server that stops
// answering across a network (a partition, a machine that hangs) is then found out by the
// kernel, and the driver's call ends with an error instead of waiting for good. A server stopped
// on the same machine is not found out this way (its kernel still acknowledges everything), so
// the callers bound their waits themselves as well.
#pragma once

#include <string>
#include <string_view>

namespace ado {

struct KeepaliveSettings {
    int idle_seconds = 10;      // quiet time before the first probe
    int interval_seconds = 5;   // between probes
    int count = 3;              // probes unanswered before the connection is dropped
    unsigned user_timeout_ms = 35000;  // data sent and not acknowledged for this long drops it
};

// The libpq options: "keepalives=1 keepalives_idle=10 ...".
std::string KeepaliveOptions(const KeepaliveSettings& settings);

// Whether the driver, named as in odbcinst.ini or by the path of its library, is PostgreSQL's.
bool IsPostgresDriver(std::string_view driver);
// Whether the data source of this name in odbc.ini uses PostgreSQL's driver.
bool IsPostgresDataSource(std::string_view dsn);

// Whether the data source of this name in odbc.ini gives libpq options of its own (pqopt):
// those stand, and no connection text adds any (the driver loses track of the data source's
// when a text gives its own).
bool HasOwnPqopt(std::string_view dsn);

// An ODBC connection text with the keep-alive options added when it reaches PostgreSQL's driver
// (by DSN=, FILEDSN= or DRIVER=); unchanged when it names another driver, gives a pqopt of its
// own or names a data source that does.
std::string WithServerKeepalives(std::string_view connectText, const KeepaliveSettings& settings);

}  // namespace ado
