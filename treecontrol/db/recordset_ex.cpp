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
// A recordset whose calls run on the link's thread reads its rows ahead in blocks of up to this
// many rows and bytes (each block costs a hand-over to that thread and back, and on a busy
// machine a wake-up of each), fetching rowsets of up to the smaller size inside a block.
constexpr std::size_t kBlockBytes = 1024 * 1024;
constexpr std::size_t kBlockRows = 1024;
// The first block is small, so that the caller starts on the first rows while the next ones
// are read.
constexpr std::size_t kFirstBlockRows = 64;
constexpr std::size_t kLinkRowsetBytes = 512 * 1024;
constexpr int kLinkRowsetRows = 256;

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
    bool positioned = false;   // SQLSetPos done for the current row of the rowset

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
        // Nobody waits for the freeing: the link's next call runs after it.
        link->Post([statement] { SQLFreeHandle(SQL_HANDLE_STMT, statement); });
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

    // The whole field of the current row with SQLGetData: read from the first read size on, the
    // buffer growing for a long value.
    void GetData(SQLUSMALLINT column, SQLSMALLINT targetType, std::size_t firstRead, std::string& value,
                 bool& isNull) {
        // A long value read before may have left the buffer smaller than this column's first read.
        if (buffer.size() < firstRead) buffer.resize(firstRead);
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

    // The field of the current row appended to the value (a binary column's bytes as they
    // are): from the bound buffer when it holds the field whole, else with SQLGetData.
    void ReadValue(short index, const ColumnRead& read, std::string& value, bool& isNull) {
        isNull = false;
        if (bound.IsBound()) {
            std::string_view whole;
            switch (bound.Read(index, whole)) {
                case CBoundRowset::Field::Null:
                    isNull = true;
                    return;
                case CBoundRowset::Field::Whole:
                    value.append(whole);
                    return;
                case CBoundRowset::Field::ReadWithGetData:
                    // A field of a row other than the rowset's first is read after positioning.
                    if (!positioned && bound.RowsetSize() > 1) {
                        const SQLRETURN rc =
                            SQLSetPos(handle, bound.CurrentRowNumber(), SQL_POSITION, SQL_LOCK_NO_CHANGE);
                        if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, handle);
                        positioned = true;
                    }
                    break;
            }
        }
        GetData(static_cast<SQLUSMALLINT>(index + 1), read.binary ? SQL_C_BINARY : SQL_C_CHAR, read.firstRead, value,
                isNull);
    }

    // A statement handle with the query time-out; false when the driver gives none.
    bool Allocate(SQLHDBC dbc, unsigned timeout) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle))) {
            handle = SQL_NULL_HSTMT;
            return false;
        }
        // A driver without query time-outs answers with an error that changes nothing.
        SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(timeout)),
                       0);
        return true;
    }

    void Execute(CStatementCancelGate* gate) {
        SQLRETURN rc;
        {
            CStatementCallScope call(gate, handle);
            if (!call.Entered()) ThrowCancelled();
            rc = SQLExecDirect(handle, reinterpret_cast<SQLCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
        }
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) ThrowDbError(rc, handle);
    }

    std::vector<ColumnDescription> Describe() {
        std::vector<ColumnDescription> columns;
        SQLSMALLINT count = 0;
        SQLRETURN rc = SQLNumResultCols(handle, &count);
        if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, handle);
        if (count <= 0) return columns;
        columns.resize(static_cast<std::size_t>(count));
        for (SQLSMALLINT i = 0; i < count; ++i) {
            SQLCHAR name[257] = {};
            SQLSMALLINT nameLength = 0;
            ColumnDescription& column = columns[static_cast<std::size_t>(i)];
            rc = SQLDescribeCol(handle, static_cast<SQLUSMALLINT>(i + 1), name, sizeof name, &nameLength,
                                &column.sqlType, &column.precision, &column.scale, &column.nullable);
            if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, handle);
            column.name = reinterpret_cast<const char*>(name);
        }
        return columns;
    }

    // Binds the columns of a new result to the rowset's buffers where the driver allows: one
    // driver call a row instead of one a field, and only a field longer than its buffer is
    // read with SQLGetData.
    void Bind(const std::vector<ColumnRead>& reads, SQLUINTEGER extensions, int wantedRows) {
        const int rows = CBoundRowset::RowsetSizeFor(extensions, wantedRows);
        if (rows == 0) return;
        std::vector<CBoundRowset::ColumnBuffer> buffers;
        buffers.reserve(reads.size());
        for (const ColumnRead& read : reads) {
            buffers.push_back({read.binary ? SQLSMALLINT(SQL_C_BINARY) : SQLSMALLINT(SQL_C_CHAR),
                               std::min(read.firstRead, kMaxBoundWidth)});
        }
        bound.Bind(handle, buffers, rows);
    }

    // The next rowset; false at the end of the result.
    bool Fetch(CStatementCancelGate* gate) {
        bound.Fetching();
        SQLRETURN rc;
        {
            CStatementCallScope call(gate, handle);
            if (!call.Entered()) ThrowCancelled();
            rc = SQLFetch(handle);
        }
        positioned = false;
        if (rc == SQL_NO_DATA) return false;
        if (!SQL_SUCCEEDED(rc)) ThrowDbError(rc, handle);
        bound.Fetched();
        return true;
    }

    // To the next row, in the rowset or by a fetch; false at the end of the result.
    bool NextRow(CStatementCancelGate* gate) {
        if (bound.NextInRowset()) {
            positioned = false;
            return true;
        }
        return Fetch(gate);
    }

    // The rows from the current one on, up to the limits; the result stands at the row after
    // the last one read.
    Block ReadRows(const std::vector<ColumnRead>& reads, CStatementCancelGate* gate, std::size_t maxRows,
                   std::size_t maxBytes) {
        Block block;
        while (block.rows < maxRows && block.text.size() + block.fields.size() * sizeof(Block::Field) < maxBytes) {
            for (std::size_t k = 0; k < reads.size(); ++k) {
                Block::Field field;
                field.offset = block.text.size();
                ReadValue(static_cast<short>(k), reads[k], block.text, field.null);
                field.length = block.text.size() - field.offset;
                block.fields.push_back(field);
            }
            ++block.rows;
            if (!NextRow(gate)) {
                block.atEnd = true;
                break;
            }
        }
        return block;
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
    const SQLUINTEGER extensions = link->GetDataExtensions();
    try {
        if (!m_direct) {
            // One hand-over for the whole opening and the first rows.
            struct Opened {
                bool allocated = false;
                std::vector<ColumnDescription> columns;
                Block block;
            };
            Opened opened = Driver(
                [statement, dbc, timeout, extensions, gate = m_cancelGate, rowsetSize = m_rowsetSize] {
                    Opened o;
                    if (!statement->Allocate(dbc, timeout)) return o;
                    o.allocated = true;
                    statement->Execute(gate);
                    o.columns = statement->Describe();
                    if (o.columns.empty()) return o;
                    const std::vector<ColumnRead> reads = ReadsFor(o.columns);
                    statement->Bind(reads, extensions, LinkRowsetSize(reads, rowsetSize));
                    if (!statement->Fetch(gate)) {
                        o.block.atEnd = true;
                        return o;
                    }
                    o.block = statement->ReadRows(reads, gate, kFirstBlockRows, kBlockBytes);
                    return o;
                });
            if (!opened.allocated) {
                m_statement.reset();
                return false;
            }
            m_columns = std::move(opened.columns);
            m_reads = ReadsFor(m_columns);
            m_block = std::move(opened.block);
            m_blockRow = 0;
            m_bof = m_eof = m_block.rows == 0;
            if (!m_columns.empty()) BeginBlock();
            return true;
        }
        CDriverCallClock::Scope timed(m_clock);
        if (!statement->Allocate(dbc, timeout)) {
            m_statement.reset();
            return false;
        }
        statement->Execute(m_cancelGate);
        m_columns = statement->Describe();
        m_reads = ReadsFor(m_columns);
        m_bof = m_eof = true;
        if (!m_columns.empty()) {
            statement->Bind(m_reads, extensions, std::max(1, m_rowsetSize));
            m_bof = m_eof = !statement->Fetch(m_cancelGate);
        }
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

void CRecordsetEx::Close() {
    // A block being read ahead is read to its end on the link's thread, and the statement goes
    // after it.
    m_nextBlock.reset();
    m_statement.reset();
    m_columns.clear();
    m_reads.clear();
    m_block = Block();
    m_blockRow = 0;
    m_eof = m_bof = true;
}

void CRecordsetEx::BeginBlock() {
    if (m_block.atEnd) return;
    m_nextBlock = m_statement->link->Begin([statement = m_statement, reads = m_reads, gate = m_cancelGate] {
        return statement->ReadRows(reads, gate, kBlockRows, kBlockBytes);
    });
}

void CRecordsetEx::TakeBlock() {
    try {
        if (!m_nextBlock) BeginBlock();
        os::Begun<Block> next = std::move(*m_nextBlock);
        m_nextBlock.reset();
        m_block = m_statement->link->Await(next);
    } catch (const CDbException& e) {
        if (e.RetCode() == CDbException::kTimedOut) Forget();
        throw;
    }
    m_blockRow = 0;
    m_eof = m_block.rows == 0;
    BeginBlock();
}

void CRecordsetEx::MoveNext() {
    if (m_eof || !m_statement) return;
    m_bof = false;
    if (m_direct) {
        // Once a row where the driver reads one at a time: no copy of the statement's pointer.
        CDriverCallClock::Scope timed(m_clock);
        m_eof = !m_statement->NextRow(m_cancelGate);
        return;
    }
    if (++m_blockRow < m_block.rows) return;
    if (m_block.atEnd) {
        m_block = Block();
        m_blockRow = 0;
        m_eof = true;
        return;
    }
    TakeBlock();
}

int CRecordsetEx::LinkRowsetSize(const std::vector<ColumnRead>& reads, int rowsetSize) {
    std::size_t rowBytes = 0;
    for (const ColumnRead& read : reads) rowBytes += std::min(read.firstRead, kMaxBoundWidth);
    const std::size_t fit = kLinkRowsetBytes / std::max<std::size_t>(rowBytes, 1);
    return std::max(std::max(1, rowsetSize), static_cast<int>(std::min<std::size_t>(kLinkRowsetRows, fit)));
}

std::vector<CRecordsetEx::ColumnRead> CRecordsetEx::ReadsFor(const std::vector<ColumnDescription>& columns) {
    std::vector<ColumnRead> reads;
    reads.reserve(columns.size());
    for (const ColumnDescription& column : columns) {
        const std::size_t first = std::clamp<std::size_t>(
            static_cast<std::size_t>(ColumnTextLength(column.sqlType, column.precision)), kMinFirstRead, kMaxFirstRead);
        reads.push_back({IsBinarySqlType(column.sqlType), first});
    }
    return reads;
}

void CRecordsetEx::DescribeColumns() {
    m_columns.clear();
    m_reads.clear();
    if (!m_statement) return;
    m_columns = Driver([statement = m_statement] { return statement->Describe(); });
    m_reads = ReadsFor(m_columns);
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
    if (!m_direct) {
        if (m_blockRow >= m_block.rows) return;
        const Block::Field& field = m_block.fields[m_blockRow * m_reads.size() + static_cast<std::size_t>(index)];
        const std::string_view value(m_block.text.data() + field.offset, field.length);
        if (field.null) {
            text.clear();
        } else if (read.binary) {
            text = value.empty() ? std::string() : UpperHex(value);
        } else {
            text.assign(value);
        }
        return;
    }
    // Read into the caller's text, whose room serves the next row too. Not timed: the row is
    // with the driver already (a clock here costs the loader a tenth of its time).
    bool isNull = false;
    if (!read.binary) {
        text.clear();
        m_statement->ReadValue(index, read, text, isNull);
        if (isNull) text.clear();
        return;
    }
    std::string bytes;
    m_statement->ReadValue(index, read, bytes, isNull);
    text = isNull || bytes.empty() ? std::string() : UpperHex(bytes);
}

void CRecordsetEx::ThrowCancelled() {
    throw CDbException(CDbException::kCancelled, "The statement was cancelled.", "");
}

void CRecordsetEx::ThrowDbError(SQLRETURN retCode, SQLHSTMT statement) {
    throw CDbException::FromHandle(SQL_HANDLE_STMT, statement, retCode);
}
