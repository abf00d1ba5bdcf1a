// The connection-string reader on any text: it gives the properties or an error, never both.
// Then the input's first three fields (split at byte 0x1F) as the data source, user and password
// of the letter merge's connection text: the reader must give back exactly those values, and the
// form without the password must give the same values and no password.
#include <string>

#include "connection_readings.h"
#include "odbctext/ado_connect_text.h"
#include "odbctext/odbc_connect_text.h"

namespace {

odbctext::ConnectionProperties parsed(const std::string& text) {
    const odbctext::ReadProperties read = odbctext::ReadConnectionProperties(text);
    if (!read.ok()) __builtin_trap();  // the writer made a text its reader refuses
    return read.properties;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const odbctext::ReadProperties any = odbctext::ReadConnectionProperties(text);
    if (!any.ok()) {
        const odbctext::ConnectionProperties& p = any.properties;
        if (!p.provider.empty() || !p.data_source.empty() || !p.file_dsn.empty() || !p.user_id.empty() ||
            !p.password.empty())
            __builtin_trap();  // a text not valid gives no values
    }

    const std::vector<std::string> f = fuzzing::fields_of(data, size, 3);
    const std::string& dsn = f[0];
    const std::string& user = f[1];
    const std::string& password = f[2];
    const odbctext::ConnectionProperties full = parsed(odbctext::BuildAdoConnectText(dsn, user, password));
    const odbctext::ConnectionProperties shown = parsed(odbctext::BuildAdoConnectText(dsn, user, password, false));
    const bool file = odbctext::IsFileDataSource(dsn);
    for (const odbctext::ConnectionProperties* p : {&full, &shown}) {
        if (p->provider != "MSDASQL.1") __builtin_trap();
        if ((file ? p->file_dsn : p->data_source) != dsn || !(file ? p->data_source : p->file_dsn).empty()) __builtin_trap();
        if (p->user_id != user) __builtin_trap();
    }
    if (full.password != password || !shown.password.empty()) __builtin_trap();
    return 0;
}
