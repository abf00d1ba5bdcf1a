/*
 * Finds the DBMS name of an open ODBC connection, picks the standard-literals statement for that
 * name, and runs it on a statement handle that is allocated and freed here. Each failure comes
 * back as the message of the first diagnostic record, not as an exception, and "" means the
 * statement ran or was not needed.
 */
#include "session_settings.h"

#include <sqlext.h>

#include <cctype>

namespace {

// Compares byte by byte after tolower on the unsigned value, so ASCII case is ignored; strings of
// different lengths never match.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Reads only the first diagnostic record. If even that call fails, a fixed text comes back. The
// zeroed buffer keeps the message terminated.
std::string DiagnosticText(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
        return "the statement failed";
    return reinterpret_cast<const char*>(message);
}

}  // namespace

// Only PostgreSQL, in any case, gets a statement; any other name, the empty one too, gives "".
std::string StandardLiteralsStatement(std::string_view dbmsName) {
    if (EqualNoCase(dbmsName, "PostgreSQL")) return "SET standard_conforming_strings = on";
    return "";
}

std::string SetStandardLiterals(SQLHDBC connection) {
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(connection, SQL_DBMS_NAME, name, sizeof name, &length)))
        return DiagnosticText(SQL_HANDLE_DBC, connection);
    const std::string statement = StandardLiteralsStatement(reinterpret_cast<const char*>(name));
    // When no statement is needed, no handle is allocated and the empty text stands for success.
    if (statement.empty()) return "";
    SQLHSTMT handle = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle)))
        return DiagnosticText(SQL_HANDLE_DBC, connection);
    std::string failure;
    if (!SQL_SUCCEEDED(SQLExecDirect(handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement.c_str())), SQL_NTS)))
        failure = DiagnosticText(SQL_HANDLE_STMT, handle);
    // The handle is freed whether or not the statement ran. Its diagnostic was read first, while
    // the handle still existed.
    SQLFreeHandle(SQL_HANDLE_STMT, handle);
    return failure;
}
