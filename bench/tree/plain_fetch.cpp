/*
 * The constructor allocates an ODBC 3 environment and connects without prompting, freeing both
 * handles before throwing on failure. Each Fetch uses a fresh statement handle. It reads the
 * requested columns of every row as text into a 512-byte buffer and adds each field's first byte
 * to a volatile sink, so the reads cannot be dropped.
 */
#include "plain_fetch.h"

#include <sqlext.h>

#include <stdexcept>

namespace bench_tree {

namespace {

// Only the first diagnostic record is read. The state buffer holds the five-character SQLSTATE
// plus its terminator.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {};
    SQLCHAR text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length)))
        return "unknown ODBC failure";
    return std::string(reinterpret_cast<char*>(state)) + ": " + reinterpret_cast<char*>(text);
}

volatile unsigned g_sink = 0;  // keeps the reads from being optimised away

}  // namespace

PlainFetch::PlainFetch(const std::string& connectText) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    // The copy supplies the non-const SQLCHAR pointer the call takes.
    std::string text = connectText;
    if (!SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
        const std::string why = Diagnostics(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        throw std::runtime_error("plain connection: " + why);
    }
}

PlainFetch::~PlainFetch() {
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

int PlainFetch::Fetch(const std::string& statement, int firstColumn, int lastColumn,
                      std::optional<Clock::time_point>* firstRow) {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &handle);
    std::string text = statement;
    if (!SQL_SUCCEEDED(SQLExecDirect(handle, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS))) {
        const std::string why = Diagnostics(SQL_HANDLE_STMT, handle);
        SQLFreeHandle(SQL_HANDLE_STMT, handle);
        throw std::runtime_error("plain statement: " + why);
    }
    int rows = 0;
    unsigned sum = 0;
    char field[512];
    SQLLEN length = 0;
    while (SQL_SUCCEEDED(SQLFetch(handle))) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Clearing the first byte makes a read that writes nothing add zero, not the previous
            // field's byte.
            field[0] = 0;
            SQLGetData(handle, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, field, sizeof field, &length);
            sum += static_cast<unsigned char>(field[0]);
        }
        // The post-increment is zero only on the first row. The stamp is set only while the
        // caller's optional is empty, so a caller sharing one optional over several statements
        // gets the earliest first row.
        if (rows++ == 0 && firstRow && !*firstRow) *firstRow = Clock::now();
    }
    g_sink = g_sink + sum;
    SQLFreeHandle(SQL_HANDLE_STMT, handle);
    return rows;
}

}  // namespace bench_tree
