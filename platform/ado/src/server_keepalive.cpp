/*
 * Adds TCP keepalive settings for libpq to a connection text when that text leads to the
 * PostgreSQL ODBC driver. WithServerKeepalives reads the text's attributes and finds the driver
 * through the DRIVER keyword, a file DSN, or a data source's entry in odbc.ini and odbcinst.ini.
 * It appends a pqopt attribute only when that driver's library file name starts with psqlodbc.
 * Text that cannot be read, already has pqopt, or leads to another driver comes back unchanged.
 */
#include "ado/server_keepalive.h"

#include <odbcinst.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "odbctext/connection_parts.h"

namespace ado {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string ProfileString(const std::string& section, const std::string& key, const char* file) {
    std::vector<char> value(1024, '\0');
    const int length = SQLGetPrivateProfileString(section.c_str(), key.c_str(), "", value.data(),
                                                   static_cast<int>(value.size()), file);
    if (length <= 0) return "";
    // The length is clamped to value.size() - 1, so a long value never reads past the 1023
    // characters the buffer can hold.
    return std::string(value.data(), std::min<std::size_t>(static_cast<std::size_t>(length), value.size() - 1));
}

bool IsPostgresLibrary(std::string_view path) {
    const std::string name = Lower(std::filesystem::path(std::string(path)).filename().string());
    // rfind at position 0 tests for a prefix on the lower-cased name, so psqlodbcw.so and
    // PSQLODBCA.SO both match.
    return name.rfind("psqlodbc", 0) == 0;
}

struct Attribute {
    std::string key;  // lower case
    std::string value;
};

// The attributes of a connection text as ODBC reads it: a value in braces may hold ';'.
// Nothing when a brace is never closed.
std::optional<std::vector<Attribute>> Attributes(std::string_view text) {
    std::vector<Attribute> attributes;
    using Part = odbctext::ConnectionPart;
    for (const Part& part : odbctext::ReadConnectionParts(text, odbctext::Reading::Braces)) {
        if (part.fault == Part::Fault::Unclosed) return std::nullopt;
        if (part.fault == Part::Fault::NoEquals) continue;
        // A plain value as it stands: the name of a data source is looked up as written.
        const std::string_view plain = text.substr(part.value_begin, part.value_end - part.value_begin);
        attributes.push_back({part.key, part.enclosed ? part.value : std::string(plain)});
    }
    return attributes;
}

}  // namespace

std::string KeepaliveOptions(const KeepaliveSettings& settings) {
    // With idle 60, interval 10, count 3 and 5000 ms this gives "keepalives=1 keepalives_idle=60
    // keepalives_interval=10 keepalives_count=3 tcp_user_timeout=5000".
    return "keepalives=1 keepalives_idle=" + std::to_string(settings.idle_seconds) +
           " keepalives_interval=" + std::to_string(settings.interval_seconds) +
           " keepalives_count=" + std::to_string(settings.count) +
           " tcp_user_timeout=" + std::to_string(settings.user_timeout_ms);
}

bool IsPostgresDriver(std::string_view driver) {
    if (driver.empty()) return false;
    // A name holding '/' is taken as a library path. Any other name is a section of odbcinst.ini,
    // whose Driver key gives the path.
    if (driver.find('/') != std::string_view::npos) return IsPostgresLibrary(driver);
    return IsPostgresLibrary(ProfileString(std::string(driver), "Driver", "odbcinst.ini"));
}

bool IsPostgresDataSource(std::string_view dsn) {
    return !dsn.empty() && IsPostgresDriver(ProfileString(std::string(dsn), "Driver", "odbc.ini"));
}

bool HasOwnPqopt(std::string_view dsn) {
    return !dsn.empty() && !ProfileString(std::string(dsn), "pqopt", "odbc.ini").empty();
}

std::string WithServerKeepalives(std::string_view connectText, const KeepaliveSettings& settings) {
    const std::optional<std::vector<Attribute>> attributes = Attributes(connectText);
    if (!attributes) return std::string(connectText);
    std::string dsn, driver, fileDsn;
    for (const Attribute& a : *attributes) {
        if (a.key == "pqopt") return std::string(connectText);  // the caller's own choice
        if (a.key == "dsn") dsn = a.value;
        if (a.key == "driver") driver = a.value;
        if (a.key == "filedsn") fileDsn = a.value;
    }
    bool postgres = false;
    // DRIVER is used before FILEDSN, and FILEDSN before DSN. A DSN whose own entry already has
    // pqopt is left as it is.
    if (driver.empty() && fileDsn.empty() && HasOwnPqopt(dsn)) {
        // The data source's own libpq options stand (the driver would lose track of them if
        // the connection text gave its own).
        postgres = false;
    } else if (!driver.empty()) {
        postgres = IsPostgresDriver(driver);
    } else if (!fileDsn.empty()) {
        char value[1024] = {};
        WORD length = 0;
        if (SQLReadFileDSN(fileDsn.c_str(), "ODBC", "DRIVER", value, sizeof value, &length))
            postgres = IsPostgresDriver(value);
    } else {
        postgres = IsPostgresDataSource(dsn);
    }
    if (!postgres) return std::string(connectText);
    std::string text(connectText);
    // A separator is added only when missing, e.g. "DSN=pg" becomes "DSN=pg;pqopt={keepalives=1
    // ...};".
    if (!text.empty() && text.back() != ';') text += ';';
    return text + "pqopt={" + KeepaliveOptions(settings) + "};";
}

}  // namespace ado
