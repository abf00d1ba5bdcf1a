#include "ado/recordset.h"

#include <sqlext.h>

#include <charconv>
#include <limits>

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

const Field& Fields::item(long index) const {
    if (index < 0 || index >= count()) {
        throw Error(ErrorNumber::ItemNotFound,
                    "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    }
    return fields_[static_cast<size_t>(index)];
}

Recordset::~Recordset() {
    if (is_open()) SQLFreeHandle(SQL_HANDLE_STMT, statement_);
}

void Recordset::require_open() const {
    if (!is_open()) throw Error(ErrorNumber::NotOpen, "Operation is not allowed when the object is closed.");
}

void Recordset::open(std::string_view source, CursorType, LockType, long) {
    if (is_open()) throw Error(ErrorNumber::AlreadyOpen, "Operation is not allowed when the object is open.");
    if (!connection_ || !connection_->is_open()) {
        throw Error(ErrorNumber::NotOpen, "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    }
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_->handle(), &statement))) {
        detail::ThrowProviderError(SQL_HANDLE_DBC, connection_->handle(), "No statement handle can be had.");
    }
    // Without a time-out a statement held up in the server (a lock, a server that stopped
    // answering) would hold the caller for good. A driver without time-outs changes nothing.
    SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(connection_->command_timeout())), 0);
    std::string sql(source);
    const SQLRETURN rc = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(sql.data()),
                                       static_cast<SQLINTEGER>(sql.size()));
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        std::string why = detail::DiagnosticText(SQL_HANDLE_STMT, statement);
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        throw Error(ErrorNumber::ProviderError, why.empty() ? "The statement failed." : why);
    }
    statement_ = statement;
    names_.clear();
    types_.clear();
    try {
        SQLSMALLINT count = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(statement_, &count))) {
            detail::ThrowProviderError(SQL_HANDLE_STMT, statement_, "The result cannot be described.");
        }
        for (SQLSMALLINT i = 1; i <= count; ++i) {
            SQLCHAR name[257] = {};
            SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(SQLDescribeCol(statement_, static_cast<SQLUSMALLINT>(i), name, sizeof name,
                                              &nameLength, &type, &size, &scale, &nullable))) {
                detail::ThrowProviderError(SQL_HANDLE_STMT, statement_, "The result cannot be described.");
            }
            names_.emplace_back(reinterpret_cast<const char*>(name));
            types_.push_back(type);
        }
        eof_ = false;
        fetch();
    } catch (...) {
        close();
        throw;
    }
}

void Recordset::fetch() {
    fields_.fields_.clear();
    if (names_.empty()) {
        eof_ = true;
        return;
    }
    const SQLRETURN rc = SQLFetch(statement_);
    if (rc == SQL_NO_DATA) eof_ = true;
    else if (!SQL_SUCCEEDED(rc)) detail::ThrowProviderError(SQL_HANDLE_STMT, statement_, "The next row cannot be read.");
    for (size_t k = 0; k < names_.size(); ++k) {
        if (eof_) {
            fields_.fields_.emplace_back(names_[k], automation::Variant());
            continue;
        }
        // Read in parts until the driver has given all of it: values have no length limit.
        std::string text;
        bool null = false;
        char buffer[4096];
        for (;;) {
            SQLLEN length = 0;
            const SQLRETURN got = SQLGetData(statement_, static_cast<SQLUSMALLINT>(k + 1), SQL_C_CHAR,
                                             buffer, sizeof buffer, &length);
            if (got == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(got)) detail::ThrowProviderError(SQL_HANDLE_STMT, statement_, "A field cannot be read.");
            if (length == SQL_NULL_DATA) {
                null = true;
                break;
            }
            const bool more = got == SQL_SUCCESS_WITH_INFO &&
                              (length == SQL_NO_TOTAL || length >= static_cast<SQLLEN>(sizeof buffer));
            text.append(buffer, more ? sizeof buffer - 1 : static_cast<size_t>(length));
            if (!more) break;
        }
        fields_.fields_.emplace_back(names_[k], null ? automation::Variant(automation::Null{})
                                                     : Typed(types_[k], std::move(text)));
    }
}

bool Recordset::eof() const {
    require_open();
    return eof_;
}

void Recordset::move_next() {
    require_open();
    if (eof_) throw Error(ErrorNumber::NoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    fetch();
}

const Fields& Recordset::fields() const {
    require_open();
    return fields_;
}

void Recordset::close() {
    require_open();
    SQLFreeHandle(SQL_HANDLE_STMT, statement_);
    statement_ = SQL_NULL_HSTMT;
    names_.clear();
    types_.clear();
    fields_.fields_.clear();
    eof_ = true;
}

}  // namespace ado
