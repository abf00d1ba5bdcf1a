// The connection-string parser on any text: it gives the properties or a BadConnectionString
// error, nothing else. Then the input's
// first three fields (split at byte 0x1F) as the data source, user and password of the letter
// merge's connection text: the parser must give back exactly those values, and the form
// without the password must give the same values and no password.
#include <string>

#include "ado/connection_string.h"
#include "ado/error.h"
#include "connect_text.h"
#include "connection_readings.h"
#include "merge_texts.h"

namespace {

ado::ConnectionProperties parsed(const std::string& text) {
    try {
        return ado::ParseConnectionString(text);
    } catch (const ado::Error&) {
        __builtin_trap();  // the writer made a text its reader refuses
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)ado::ParseConnectionString(text);
    } catch (const ado::Error& e) {
        if (!e.is(ado::ErrorNumber::BadConnectionString)) __builtin_trap();
    }

    const std::vector<std::string> f = fuzzing::fields_of(data, size, 3);
    const std::string& dsn = f[0];
    const std::string& user = f[1];
    const std::string& password = f[2];
    const ado::ConnectionProperties full = parsed(BuildAdoConnectText(dsn, user, password));
    const ado::ConnectionProperties shown = parsed(BuildAdoConnectText(dsn, user, password, false));
    const bool file = IsFileDataSource(dsn);
    for (const ado::ConnectionProperties* p : {&full, &shown}) {
        if (p->provider != "MSDASQL.1") __builtin_trap();
        if ((file ? p->file_dsn : p->data_source) != dsn || !(file ? p->data_source : p->file_dsn).empty()) __builtin_trap();
        if (p->user_id != user) __builtin_trap();
    }
    if (full.password != password || !shown.password.empty()) __builtin_trap();
    return 0;
}
