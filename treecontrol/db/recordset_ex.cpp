#include "recordset_ex.h"

#include <algorithm>
#include <vector>

#include "db_exception.h"
#include "odbc_database.h"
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

CRecordsetEx::CRecordsetEx(OdbcDatabase* database) : m_database(database) {}

CRecordsetEx::~CRecordsetEx() { Close(); }

bool CRecordsetEx::Open(int openType, std::string_view sql, unsigned options) {
    Close();
    m_openType = openType;
    m_options = options;
    m_sql.assign(sql);
    if (!m_database) return false;
    m_statement = m_database->AllocateStatement();
    if (m_statement == SQL_NULL_HSTMT) return false;
    try {
        SQLRETURN rc;
        {
            CStatementCallScope call(m_cancelGate, m_statement);
            if (!call.Entered()) ThrowCancelled();
            rc = SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(m_sql.data()),
                               static_cast<SQLINTEGER>(m_sql.size()));
        }
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) ThrowDbError(rc);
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
    if (m_statement != SQL_NULL_HSTMT) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = SQL_NULL_HSTMT;
    }
    m_columns.clear();
    m_reads.clear();
    m_bound.Clear();
    m_eof = m_bof = true;
}

void CRecordsetEx::MoveNext() {
    if (m_eof || m_statement == SQL_NULL_HSTMT) return;
    if (m_bound.NextInRowset()) {
        m_positioned = false;
        m_bof = false;
        return;
    }
    m_eof = !FetchRowset();
    m_bof = false;
}

bool CRecordsetEx::FetchRowset() {
    m_bound.Fetching();
    SQLRETURN rc;
    {
        CStatementCallScope call(m_cancelGate, m_statement);
        if (!call.Entered()) ThrowCancelled();
        rc = SQLFetch(m_statement);
    }
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc);
    m_bound.Fetched();
    m_positioned = false;
    return true;
}

void CRecordsetEx::BindColumns() {
    // One driver call a row instead of one a field: the fields come from the bound buffers, and
    // only a field longer than its buffer is read with SQLGetData.
    const int rows = CBoundRowset::RowsetSizeFor(m_database->GetDataExtensions(), std::max(1, m_rowsetSize));
    if (rows == 0) return;
    std::vector<CBoundRowset::ColumnBuffer> buffers;
    buffers.reserve(m_reads.size());
    for (const ColumnRead& read : m_reads) {
        buffers.push_back({read.binary ? SQLSMALLINT(SQL_C_BINARY) : SQLSMALLINT(SQL_C_CHAR),
                           std::min(read.firstRead, kMaxBoundWidth)});
    }
    m_bound.Bind(m_statement, buffers, rows);
}

void CRecordsetEx::PositionOnCurrentRow() {
    if (m_positioned || m_bound.RowsetSize() <= 1) return;
    const SQLRETURN rc = SQLSetPos(m_statement, m_bound.CurrentRowNumber(), SQL_POSITION, SQL_LOCK_NO_CHANGE);
    if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc);
    m_positioned = true;
}

void CRecordsetEx::DescribeColumns() {
    m_columns.clear();
    m_reads.clear();
    SQLSMALLINT count = 0;
    SQLRETURN rc = SQLNumResultCols(m_statement, &count);
    if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc);
    if (count <= 0) return;
    m_columns.resize(static_cast<std::size_t>(count));
    for (SQLSMALLINT i = 0; i < count; ++i) {
        SQLCHAR name[257] = {};
        SQLSMALLINT nameLength = 0;
        ColumnDescription& column = m_columns[static_cast<std::size_t>(i)];
        rc = SQLDescribeCol(m_statement, static_cast<SQLUSMALLINT>(i + 1), name, sizeof name,
                            &nameLength, &column.sqlType, &column.precision, &column.scale,
                            &column.nullable);
        if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc);
        column.name = reinterpret_cast<const char*>(name);
        const std::size_t first = std::clamp<std::size_t>(
            static_cast<std::size_t>(ColumnTextLength(column.sqlType, column.precision)), kMinFirstRead, kMaxFirstRead);
        m_reads.push_back({IsBinarySqlType(column.sqlType), first});
        if (m_buffer.size() < first) m_buffer.resize(first);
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
    if (m_columns.empty()) return;
    const int column = index + 1;
    if (column < 1 || column > ColumnCount()) {
        throw CDbException(CDbException::kFieldNotFound,
                           "Field not found: column " + std::to_string(index) + " of a result with " +
                               std::to_string(ColumnCount()) + " columns.",
                           "");
    }
    const ColumnRead& read = m_reads[static_cast<std::size_t>(index)];
    const bool binary = read.binary;
    if (m_bound.IsBound()) {
        std::string_view whole;
        switch (m_bound.Read(index, whole)) {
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
                PositionOnCurrentRow();
                break;
        }
    }
    const SQLSMALLINT target = binary ? SQL_C_BINARY : SQL_C_CHAR;
    // A long value read before may have left the buffer smaller than this column's first read.
    if (m_buffer.size() < read.firstRead) m_buffer.resize(read.firstRead);

    std::string bytes;
    std::string& value = binary ? bytes : text;
    value.clear();
    bool isNull = false;
    if (!ReadPart(static_cast<SQLUSMALLINT>(column), target, value, isNull)) {
        FetchLongText(static_cast<SQLUSMALLINT>(column), target, value);
    }
    if (isNull) {
        text.clear();
        return;
    }
    if (binary) text = bytes.empty() ? std::string() : UpperHex(bytes);
}

// One SQLGetData into the buffer; true when the value is complete.
bool CRecordsetEx::ReadPart(SQLUSMALLINT column, SQLSMALLINT targetType, std::string& value,
                            bool& isNull) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(m_statement, column, targetType, m_buffer.data(),
                                    static_cast<SQLLEN>(m_buffer.size()), &indicator);
    if (rc == SQL_NO_DATA) return true;
    if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc);
    if (indicator == SQL_NULL_DATA) {
        isNull = true;
        return true;
    }
    // Character data leaves room for its terminator.
    const std::size_t room = targetType == SQL_C_CHAR ? m_buffer.size() - 1 : m_buffer.size();
    if (indicator == SQL_NO_TOTAL || indicator < 0 || static_cast<std::size_t>(indicator) > room) {
        value.append(m_buffer.data(), room);
        return false;
    }
    value.append(m_buffer.data(), static_cast<std::size_t>(indicator));
    return true;
}

void CRecordsetEx::FetchLongText(SQLUSMALLINT column, SQLSMALLINT targetType, std::string& value) {
    bool isNull = false;
    do {
        if (m_buffer.size() < kMaxPartRead) m_buffer.resize(std::min(m_buffer.size() * 4, kMaxPartRead));
    } while (!ReadPart(column, targetType, value, isNull));
    // One long value should not pin megabytes for the rest of the result.
    if (m_buffer.size() > kMaxFirstRead) {
        m_buffer.resize(kMaxFirstRead);
        m_buffer.shrink_to_fit();
    }
}

void CRecordsetEx::ThrowCancelled() {
    throw CDbException(CDbException::kCancelled, "The statement was cancelled.", "");
}

void CRecordsetEx::ThrowDbError(SQLRETURN retCode, SQLHSTMT statement) {
    throw CDbException::FromHandle(SQL_HANDLE_STMT, statement != SQL_NULL_HSTMT ? statement : m_statement,
                                   retCode);
}
