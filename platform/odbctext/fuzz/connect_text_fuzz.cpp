// The ODBC connection text of the tree and letter controls from any data source, user and
// password (the input's fields, split at byte 0x1F; the first byte of the fourth picks the
// control). A text that is written must read back, as ODBC reads it, as exactly the keys
// DSN (or FILEDSN), APP, UID and PWD with the values given; read as a driver without braces
// reads it, it must hold the same keys and no other. With its password masked, as a stored
// text or a log line, it must read the same but with no password.
#include <string>
#include <vector>

#include "connection_readings.h"
#include "odbctext/odbc_connect_text.h"
#include "odbctext/password_mask.h"

namespace {

using fuzzing::ConnectionPair;
using fuzzing::ConnectionReading;
using namespace odbctext;

constexpr std::string_view kTreeControlAppName = "NIVOR TreeView Control";
constexpr std::string_view kLetterControlAppName = "Corvane";

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> f = fuzzing::fields_of(data, size, 4);
    const std::string_view app = !f[3].empty() && (f[3][0] & 1) ? kLetterControlAppName : kTreeControlAppName;
    const ConnectText text = BuildConnectText(f[0], f[1], f[2], app);
    if (!text.ok()) {
        if (!text.text.empty()) __builtin_trap();
        return 0;
    }

    std::vector<ConnectionPair> expected;
    if (IsFileDataSource(f[0])) expected.push_back({"filedsn", f[0]});
    else expected.push_back({"dsn", lower(f[0])});
    expected.push_back({"app", std::string(app)});
    if (!f[1].empty()) expected.push_back({"uid", f[1]});
    if (!f[2].empty()) expected.push_back({"pwd", f[2]});

    bool well_formed = false;
    const std::vector<ConnectionPair> odbc = fuzzing::read_connection_text(text.text, ConnectionReading::Odbc, &well_formed);
    if (!well_formed || odbc.size() != expected.size()) __builtin_trap();
    for (std::size_t k = 0; k < odbc.size(); ++k)
        if (odbc[k].key != expected[k].key || odbc[k].value != expected[k].value) __builtin_trap();

    const std::vector<ConnectionPair> plain = fuzzing::read_connection_text(text.text, ConnectionReading::Plain);
    if (plain.size() != expected.size()) __builtin_trap();
    for (std::size_t k = 0; k < plain.size(); ++k)
        if (plain[k].key != expected[k].key) __builtin_trap();

    const std::string masked = WithoutPasswords(text.text).text;
    if (LogTextWithoutPasswords(text.text) != masked) __builtin_trap();
    const std::vector<ConnectionPair> shown = fuzzing::read_connection_text(masked, ConnectionReading::Odbc);
    if (shown.size() != expected.size()) __builtin_trap();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::string value = shown[k].key == "pwd" ? "" : expected[k].value;
        if (shown[k].key != expected[k].key || shown[k].value != value) __builtin_trap();
    }
    return 0;
}
