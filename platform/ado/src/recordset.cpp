/*
 * Runs a SQL statement over an ado Connection and shows its rows one at a time as named Variant
 * fields. open allocates a statement handle, sets the command time-out, executes the statement and
 * describes the columns inside a connection call; fetch then reads the first row, and move_next
 * reads each later row until eof. Every driver call goes through Recordset::run, which hands the
 * work to the connection and, on a TimedOut error, drops the statement and rows through forget.
 * The handle lives in a shared Statement, so closures passed to the connection keep it alive.
 * close frees the handle only while the connection is still open.
 */
#include "ado/recordset.h"

#include <sqlext.h>

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "ado/connection.h"
#include "ado/error.h"
#include "diagnostics.h"

namespace ado {
namespace {

bool IsWholeNumberType(SQLSMALLINT type) {
    return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT;
}

bool IsFloatingType(SQLSMALLINT type) {
    return type == SQL_DOUBLE || type == SQL_FLOAT || type == SQL_REAL;
}

// A number the driver wrote as text, as the Variant a client would get; a whole number beyond
// 32 bits, or text the driver wrote in another form, stays text.
automation::Variant Typed(SQLSMALLINT type, std::string text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (IsWholeNumberType(type)) {
        int32_t number = 0;
        // from_chars must consume the whole text: "3000000000" overflows int32_t
        // (result_out_of_range) and "7.0" stops at the dot, so both stay strings.
        const auto [end, ec] = std::from_chars(first, last, number);
        if (ec == std::errc() && end == last) return automation::Variant(number);
    } else if (IsFloatingType(type)) {
        double number = 0;
        const auto [end, ec] = std::from_chars(first, last, number);
        if (ec == std::errc() && end == last) return automation::Variant(number);
    } else if (type == SQL_BIT && (text == "0" || text == "1")) {
        return automation::Variant(text == "1");
    }
    return automation::Variant(std::move(text));
}

}  // namespace

// Ordinals are zero-based; a negative or too-large index gives ItemNotFound, e.g. item(4) on four
// fields.
const Field& Fields::item(long index) const {
    if (index < 0 || index >= count()) {
        throw Error(ErrorNumber::ItemNotFound,
                    "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    }
    return fields_[static_cast<size_t>(index)];
}

// Shared between the Recordset and the closures it runs on the connection, so a closure still
// running after statement_ is reset keeps its handle.
struct Recordset::Statement {
    SQLHSTMT handle = SQL_NULL_HSTMT;
};

namespace {

// One row's fields as the driver gives them: nothing for SQL NULL.
using Row = std::vector<std::optional<std::string>>;

struct Described {
    std::vector<std::string> names;
    std::vector<SQLSMALLINT> types;
};

// Reads in parts until the driver has given all of it: values have no length limit.
std::optional<std::string> ReadField(SQLHSTMT statement, SQLUSMALLINT column) {
    std::string text;
    char buffer[4096];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN got = SQLGetData(statement, column, SQL_C_CHAR, buffer, sizeof buffer, &length);
        // SQL_NO_DATA comes only after every part has been read, so it ends the loop with the text
        // gathered so far.
        if (got == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(got)) detail::ThrowProviderError(SQL_HANDLE_STMT, statement, "A field cannot be read.");
        // NULL is reported on the first part as SQL_NULL_DATA.
        if (length == SQL_NULL_DATA) return std::nullopt;
        // With SQL_C_CHAR each part is null-terminated, so a full buffer holds sizeof buffer - 1
        // characters. Another part follows when the remaining length is unknown (SQL_NO_TOTAL) or
        // at least the buffer size. For 15001 characters this gives three parts of 4095, then 2716
        // with SQL_SUCCESS.
        const bool more =
            got == SQL_SUCCESS_WITH_INFO && (length == SQL_NO_TOTAL || length >= static_cast<SQLLEN>(sizeof buffer));
        text.append(buffer, more ? sizeof buffer - 1 : static_cast<size_t>(length));
        if (!more) break;
    }
    return text;
}

}  // namespace

// Passes the call to the connection and returns its result; a TimedOut error first clears this
// recordset's statement and rows, then goes on to the caller.
template <class Call>
auto Recordset::run(Call call) {
    try {
        return connection_->run(std::move(call));
    } catch (const Error& e) {
        if (e.is(ErrorNumber::TimedOut)) forget();
        throw;
    }
}

void Recordset::forget() {
    // The connection is given up: its handles, this statement's with them, go once the late
    // call has returned.
    statement_.reset();
    names_.clear();
    types_.clear();
    fields_.fields_.clear();
    eof_ = true;
}

// Destruction never throws: an Error from close is swallowed.
Recordset::~Recordset() {
    if (!is_open()) return;
    try {
        close();
    } catch (const Error&) {
        // A connection closed or given up took the statement with it.
    }
}

void Recordset::require_open() const {
    if (!is_open()) throw Error(ErrorNumber::NotOpen, "Operation is not allowed when the object is closed.");
}

// CursorType, LockType and the last argument are not used; rows are always read with SQLFetch, one
// after another.
void Recordset::open(std::string_view source, CursorType, LockType, long) {
    if (is_open()) throw Error(ErrorNumber::AlreadyOpen, "Operation is not allowed when the object is open.");
    if (!connection_ || !connection_->is_open()) {
        throw Error(ErrorNumber::NotOpen, "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    }
    auto statement = std::make_shared<Statement>();
    const SQLHDBC dbc = connection_->handle();
    const unsigned timeout = connection_->command_timeout();
    // Set before the call, so a failure below leaves statement_ for the catch to close and reset.
    statement_ = statement;
    names_.clear();
    types_.clear();
    try {
        // The closure captures only copies (the shared Statement, the connection handle, the
        // time-out and the SQL text), so it depends on no member of this object.
        Described described = run([statement, dbc, timeout, sql = std::string(source)]() mutable {
            // On failure the handle is set back to null, so nothing later takes it for an
            // allocated statement.
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement->handle))) {
                statement->handle = SQL_NULL_HSTMT;
                detail::ThrowProviderError(SQL_HANDLE_DBC, dbc, "No statement handle can be had.");
            }
            // Without a time-out a statement held up in the server (a lock, a server that
            // stopped answering) would hold the caller for good. A driver without time-outs
            // changes nothing.
            SQLSetStmtAttr(statement->handle, SQL_ATTR_QUERY_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout)), 0);
            const SQLRETURN rc = SQLExecDirect(statement->handle, reinterpret_cast<SQLCHAR*>(sql.data()),
                                               static_cast<SQLINTEGER>(sql.size()));
            // SQL_NO_DATA is accepted because a searched UPDATE or DELETE that touches no row
            // returns it. The diagnostics are read before the handle is freed, because freeing
            // discards them.
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
                std::string why = detail::DiagnosticText(SQL_HANDLE_STMT, statement->handle);
                SQLFreeHandle(SQL_HANDLE_STMT, statement->handle);
                statement->handle = SQL_NULL_HSTMT;
                throw Error(ErrorNumber::ProviderError, why.empty() ? "The statement failed." : why);
            }
            Described result;
            SQLSMALLINT count = 0;
            // A statement without a result set reports zero columns, and fetch then goes straight
            // to eof.
            if (!SQL_SUCCEEDED(SQLNumResultCols(statement->handle, &count))) {
                detail::ThrowProviderError(SQL_HANDLE_STMT, statement->handle, "The result cannot be described.");
            }
            for (SQLSMALLINT i = 1; i <= count; ++i) {
                // 257 bytes hold a 256-character name plus its terminator; a longer name is cut.
                SQLCHAR name[257] = {};
                SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
                SQLULEN size = 0;
                if (!SQL_SUCCEEDED(SQLDescribeCol(statement->handle, static_cast<SQLUSMALLINT>(i), name, sizeof name,
                                                  &nameLength, &type, &size, &scale, &nullable))) {
                    detail::ThrowProviderError(SQL_HANDLE_STMT, statement->handle, "The result cannot be described.");
                }
                result.names.emplace_back(reinterpret_cast<const char*>(name));
                result.types.push_back(type);
            }
            return result;
        });
        names_ = std::move(described.names);
        types_ = std::move(described.types);
        eof_ = false;
        // Loads the first row, so fields() shows it right after open; for an empty result it sets
        // eof.
        fetch();
    } catch (...) {
        // Any failure, including one from the first fetch, closes what was opened. statement_ is
        // then reset in every case before the error goes on.
        if (is_open()) {
            try {
                close();
            } catch (const Error&) {
            }
        }
        statement_.reset();
        throw;
    }
}

void Recordset::fetch() {
    // The field list is rebuilt for every row.
    fields_.fields_.clear();
    if (names_.empty()) {
        eof_ = true;
        return;
    }
    // Copied, so the closure holds the statement even if forget resets statement_ during the call.
    const std::shared_ptr<Statement> statement = statement_;
    const size_t columns = names_.size();
    std::optional<Row> row = run([statement, columns]() -> std::optional<Row> {
        const SQLRETURN rc = SQLFetch(statement->handle);
        if (rc == SQL_NO_DATA) return std::nullopt;
        if (!SQL_SUCCEEDED(rc)) detail::ThrowProviderError(SQL_HANDLE_STMT, statement->handle, "The next row cannot be read.");
        Row values;
        values.reserve(columns);
        // Columns are read in ascending order, the order every ODBC driver accepts for SQLGetData.
        for (size_t k = 0; k < columns; ++k) values.push_back(ReadField(statement->handle, static_cast<SQLUSMALLINT>(k + 1)));
        return values;
    });
    // At eof each column still gets a Field with an empty Variant, so count() stays the column
    // count.
    eof_ = !row;
    for (size_t k = 0; k < names_.size(); ++k) {
        if (eof_) {
            fields_.fields_.emplace_back(names_[k], automation::Variant());
            continue;
        }
        std::optional<std::string>& value = (*row)[k];
        // SQL NULL becomes a Null Variant; any other value becomes whatever Typed makes of it for
        // the column's SQL type.
        fields_.fields_.emplace_back(names_[k], value ? Typed(types_[k], std::move(*value))
                                                      : automation::Variant(automation::Null{}));
    }
}

bool Recordset::eof() const {
    require_open();
    return eof_;
}

void Recordset::move_next() {
    require_open();
    // Moving past the end raises NoCurrentRecord rather than doing nothing.
    if (eof_) throw Error(ErrorNumber::NoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    fetch();
}

const Fields& Recordset::fields() const {
    require_open();
    return fields_;
}

void Recordset::close() {
    require_open();
    // Moved out first, so the recordset's state is cleared even if freeing the handle later
    // throws.
    const std::shared_ptr<Statement> statement = std::move(statement_);
    names_.clear();
    types_.clear();
    fields_.fields_.clear();
    eof_ = true;
    // A connection given up or closed meanwhile took the statement with it.
    if (!connection_ || !connection_->is_open()) return;
    const SQLHSTMT handle = statement->handle;
    // The free goes through the connection like every other driver call.
    connection_->run([handle] { SQLFreeHandle(SQL_HANDLE_STMT, handle); });
}

}  // namespace ado
