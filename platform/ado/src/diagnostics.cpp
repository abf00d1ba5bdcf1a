/*
 * Collects a handle's ODBC diagnostic records into one message and raises that message as a
 * ProviderError.
 */
#include "diagnostics.h"

#include <sqlext.h>

namespace ado::detail {

std::string DiagnosticText(SQLSMALLINT handle_type, SQLHANDLE handle) {
    std::string text;
    if (handle == SQL_NULL_HANDLE) return text;
    // Records are numbered from 1; the first call that does not succeed (SQL_NO_DATA past the last
    // record) ends the loop.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        // A longer message is cut to fit, since SQLGetDiagRec writes no more than the buffer size.
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handle_type, handle, record, state, &native, message,
                                           sizeof message, &length);
        if (!SQL_SUCCEEDED(rc)) break;
        if (!text.empty()) text += ' ';
        text += reinterpret_cast<const char*>(message);
    }
    return text;
}

void ThrowProviderError(SQLSMALLINT handle_type, SQLHANDLE handle, const std::string& fallback) {
    std::string text = DiagnosticText(handle_type, handle);
    throw Error(ErrorNumber::ProviderError, text.empty() ? fallback : text);
}

}  // namespace ado::detail
