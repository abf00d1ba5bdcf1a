#include "recordset_ex.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "db_exception.h"
#include "driver_call_clock.h"
#include "odbc_database.h"
#include "odbc_link.h"
#include "statement_cancel_gate.h"

namespace {

// Bounds of the first read of a field: short values take one call; long ones grow from here.
constexpr std::size_t kMinFirstRead = 256;
constexpr std::size_t kMaxFirstRead = 64 * 1024;
constexpr std::size_t kMaxPartRead = 4 * 1024 * 1024;
// Widest bound buffer of a column (a row); longer values are read with SQLGetData.
constexpr std::size_t kMaxBoundWidth = 4096;

bool IsLongSqlType(SQLSMALLINT sqlType) {
    return sqlType == SQL_LONGVARCHAR || sqlType == SQL_LONGVARBINARY || sqlType == SQL_WLONGVARCHAR;
}

std::string UpperHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 + bytes.size() * 2);
    hex = "0x";
    for (unsigned char byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

}  // namespace

bool IsBinarySqlType(SQLSMALLINT sqlType) {
    return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

struct CRecordsetEx::Statement {
    std::shared_ptr<COdbcLink> link;
    bool direct = false;
    CDriverCallClock* clock = nullptr;  // direct calls: timed for the caller's watchdog
    SQLHSTMT handle = SQL_NULL_HSTMT;
    std::string sql;
    CBoundRowset bound;
    std::vector<char> buffer;  // SQLGetData reads into it

    ~Statement() {
        // A link closed or given up frees its statements itself when it goes.
        if (handle == SQL_NULL_HSTMT || !link->Usable()) return;
        const SQLHSTMT statement = handle;
        if (direct) {
            // Freeing may talk to the server too (a driver closing its cursor there).
            CDriverCallClock::Scope timed(clock);
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
            return;
        }
        try {
            link->Run([statement] { SQLFreeHandle(SQL_HANDLE_STMT, statement); });
        } catch (const CDbException&) {
            // Given up meanwhile: the handle goes with the link.
        }
    }

    // One SQLGetData into the buffer, appended to the value; true when the value is complete.
    bool ReadPart(SQLUSMALLINT column, SQLSMALLINT targetType, std::string& value, bool& isNull) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(handle, column, targetType, buffer.data(),
                                        static_cast<SQLLEN>(buffer.size()), &indicator);
        if (rc == SQL_NO_DATA) return true;
        if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, handle);
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return true;
        }
        // Character data leaves room for its terminator.
        const std::size_t room = targetType == SQL_C_CHAR ? buffer.size() - 1 : buffer.size();
        if (indicator == SQL_NO_TOTAL || indicator < 0 || static_cast<std::size_t>(indicator) > room) {
            value.append(buffer.data(), room);
            return false;
        }
        value.append(buffer.data(), static_cast<std::size_t>(indicator));
        return true;
    }

    // The whole field of the current row into the value: read from the first read size on, the
    // buffer growing for a long value. Null is reported apart.
    void ReadField(SQLUSMALLINT column, SQLSMALLINT targetType, std::size_t firstRead, std::string& value,
                   bool& isNull) {
        // A long value read before may have left the buffer smaller than this column's first read.
        if (buffer.size() < firstRead) buffer.resize(firstRead);
        value.clear();
        isNull = false;
        if (ReadPart(column, targetType, value, isNull)) return;
        do {
            if (buffer.size() < kMaxPartRead) buffer.resize(std::min(buffer.size() * 4, kMaxPartRead));
        } while (!ReadPart(column, targetType, value, isNull));
        // One long value should not pin megabytes for the rest of the result.
        if (buffer.size() > kMaxFirstRead) {
            buffer.resize(kMaxFirstRead);
            buffer.shrink_to_fit();
        }
    }

    void Position(SQLSETPOSIROW row) {
        const SQLRETURN rc = SQLSetPos(handle, row, SQL_POSITION, SQL_LOCK_NO_CHANGE);
        if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, handle);
    }
};

CRecordsetEx::CRecordsetEx(OdbcDatabase* database) : m_database(database) {}

CRecordsetEx::CRecordsetEx(std::shared_ptr<COdbcLink> link) : m_fixedLink(std::move(link)) {}

CRecordsetEx::~CRecordsetEx() { Close(); }

template <class Call>
std::invoke_result_t<Call&> CRecordsetEx::Driver(Call call) {
    if (m_direct) {
        CDriverCallClock::Scope timed(m_clock);
        return call();
    }
    try {
        return m_statement->link->Run(std::move(call));
    } catch (const CDbException& e) {
        if (e.RetCode() == CDbException::kTimedOut) Forget();
        throw;
    }
}

void CRecordsetEx::Forget() {
    m_statement.reset();
    Close();
}

bool CRecordsetEx::Open(int openType, std::string_view sql, unsigned options) {
    Close();
    m_openType = openType;
    m_options = options;
    m_sql.assign(sql);
    std::shared_ptr<COdbcLink> link = m_fixedLink ? m_fixedLink : m_database ? m_database->Link() : nullptr;
    if (!link || !link->Usable()) return false;

    auto statement = std::make_shared<Statement>();
    statement->link = link;
    statement->direct = m_direct;
    statement->clock = m_clock;
    statement->sql = m_sql;
    m_statement = statement;
    const SQLHDBC dbc = link->Dbc();
    const unsigned timeout = link->QueryTimeoutSeconds();
    try {
        const bool allocated = Driver([statement, dbc, timeout] {
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement->handle))) {
                statement->handle = SQL_NULL_HSTMT;
                return false;
            }
            // A driver without query time-outs answers with an error that changes nothing.
            SQLSetStmtAttr(statement->handle, SQL_ATTR_QUERY_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(timeout)), 0);
            return true;
        });
        if (!allocated) {
            m_statement.reset();
            return false;
        }
        Driver([statement, gate = m_cancelGate] {
            SQLRETURN rc;
            {
                CStatementCallScope call(gate, statement->handle);
                if (!call.Entered()) ThrowCancelled();
                rc = SQLExecDirect(statement->handle, reinterpret_cast<SQLCHAR*>(statement->sql.data()),
                                   static_cast<SQLINTEGER>(statement->sql.size()));
            }
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) ThrowDbError(rc, statement->handle);
        });
        DescribeColumns();
        m_bof = m_eof = true;
        if (!m_columns.empty()) {
            BindColumns();
            m_bof = m_eof = !FetchRowset();
        }
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

void CRecordsetEx::Close() {
    m_statement.reset();
    m_columns.clear();
    m_reads.clear();
    m_positioned = false;
    m_eof = m_bof = true;
}

void CRecordsetEx::MoveNext() {
    if (m_eof || !m_statement) return;
    if (m_statement->bound.NextInRowset()) {
        m_positioned = false;
        m_bof = false;
        return;
    }
    m_eof = !FetchRowset();
    m_bof = false;
}

bool CRecordsetEx::FetchRowset() {
    const std::shared_ptr<Statement> statement = m_statement;
    const bool fetched = Driver([statement, gate = m_cancelGate] {
        statement->bound.Fetching();
        SQLRETURN rc;
        {
            CStatementCallScope call(gate, statement->handle);
            if (!call.Entered()) ThrowCancelled();
            rc = SQLFetch(statement->handle);
        }
        if (rc == SQL_NO_DATA) return false;
        if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, statement->handle);
        statement->bound.Fetched();
        return true;
    });
    m_positioned = false;
    return fetched;
}

void CRecordsetEx::BindColumns() {
    // One driver call a row instead of one a field: the fields come from the bound buffers, and
    // only a field longer than its buffer is read with SQLGetData.
    const int rows =
        CBoundRowset::RowsetSizeFor(m_statement->link->GetDataExtensions(), std::max(1, m_rowsetSize));
    if (rows == 0) return;
    std::vector<CBoundRowset::ColumnBuffer> buffers;
    buffers.reserve(m_reads.size());
    for (const ColumnRead& read : m_reads) {
        buffers.push_back({read.binary ? SQLSMALLINT(SQL_C_BINARY) : SQLSMALLINT(SQL_C_CHAR),
                           std::min(read.firstRead, kMaxBoundWidth)});
    }
    const std::shared_ptr<Statement> statement = m_statement;
    Driver([statement, buffers, rows] { statement->bound.Bind(statement->handle, buffers, rows); });
}

void CRecordsetEx::DescribeColumns() {
    m_columns.clear();
    m_reads.clear();
    if (!m_statement) return;
    const std::shared_ptr<Statement> statement = m_statement;
    m_columns = Driver([statement] {
        std::vector<ColumnDescription> columns;
        SQLSMALLINT count = 0;
        SQLRETURN rc = SQLNumResultCols(statement->handle, &count);
        if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, statement->handle);
        if (count <= 0) return columns;
        columns.resize(static_cast<std::size_t>(count));
        for (SQLSMALLINT i = 0; i < count; ++i) {
            SQLCHAR name[257] = {};
            SQLSMALLINT nameLength = 0;
            ColumnDescription& column = columns[static_cast<std::size_t>(i)];
            rc = SQLDescribeCol(statement->handle, static_cast<SQLUSMALLINT>(i + 1), name, sizeof name,
                                &nameLength, &column.sqlType, &column.precision, &column.scale, &column.nullable);
            if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, statement->handle);
            column.name = reinterpret_cast<const char*>(name);
        }
        return columns;
    });
    for (const ColumnDescription& column : m_columns) {
        const std::size_t first = std::clamp<std::size_t>(
            static_cast<std::size_t>(ColumnTextLength(column.sqlType, column.precision)), kMinFirstRead, kMaxFirstRead);
        m_reads.push_back({IsBinarySqlType(column.sqlType), first});
    }
}

int CRecordsetEx::ColumnTextLength(SQLSMALLINT sqlType, SQLULEN precision) {
    if (IsLongSqlType(sqlType)) return 1;
    const SQLULEN extra = (sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL) ? 3 : 1;
    const SQLULEN length = std::min<SQLULEN>(precision, 0x7FFFFFF0) + extra;
    return static_cast<int>(length);
}

std::string CRecordsetEx::GetFieldText(short index) {
    std::string text;
    GetFieldText(index, text);
    return text;
}

void CRecordsetEx::GetFieldText(short index, std::string& text) {
    if (m_columns.empty() || !m_statement) return;
    const int column = index + 1;
    if (column < 1 || column > ColumnCount()) {
        throw CDbException(CDbException::kFieldNotFound,
                           "Field not found: column " + std::to_string(index) + " of a result with " +
                               std::to_string(ColumnCount()) + " columns.",
                           "");
    }
    const ColumnRead& read = m_reads[static_cast<std::size_t>(index)];
    const bool binary = read.binary;
    const CBoundRowset& bound = m_statement->bound;
    // A field of a row other than the rowset's first is read by SQLGetData after positioning.
    SQLSETPOSIROW position = 0;
    if (bound.IsBound()) {
        std::string_view whole;
        switch (bound.Read(index, whole)) {
            case CBoundRowset::Field::Null:
                text.clear();
                return;
            case CBoundRowset::Field::Whole:
                if (!binary) {
                    text.assign(whole);
                } else {
                    text = whole.empty() ? std::string() : UpperHex(whole);
                }
                return;
            case CBoundRowset::Field::ReadWithGetData:
                if (!m_positioned && bound.RowsetSize() > 1) position = bound.CurrentRowNumber();
                break;
        }
    }
    const SQLSMALLINT target = binary ? SQL_C_BINARY : SQL_C_CHAR;
    const auto fieldColumn = static_cast<SQLUSMALLINT>(column);
    const std::size_t firstRead = read.firstRead;
    bool isNull = false;
    std::string bytes;
    std::string& value = binary ? bytes : text;
    if (m_direct) {
        // Read into the caller's text, whose room serves the next row too.
        CDriverCallClock::Scope timed(m_clock);
        if (position != 0) m_statement->Position(position);
        m_statement->ReadField(fieldColumn, target, firstRead, value, isNull);
    } else {
        struct Field {
            bool isNull = false;
            std::string value;
        };
        const std::shared_ptr<Statement> statement = m_statement;
        Field field = Driver([statement, position, fieldColumn, target, firstRead] {
            if (position != 0) statement->Position(position);
            Field read;
            statement->ReadField(fieldColumn, target, firstRead, read.value, read.isNull);
            return read;
        });
        isNull = field.isNull;
        value = std::move(field.value);
    }
    if (position != 0) m_positioned = true;
    if (isNull) {
        text.clear();
        return;
    }
    if (binary) text = bytes.empty() ? std::string() : UpperHex(bytes);
}

void CRecordsetEx::ThrowCancelled() {
    throw CDbException(CDbException::kCancelled, "The statement was cancelled.", "");
}

void CRecordsetEx::ThrowDbError(SQLRETURN retCode, SQLHSTMT statement) {
    throw CDbException::FromHandle(SQL_HANDLE_STMT, statement, retCode);
}
