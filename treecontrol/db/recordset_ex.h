// A forward-only recordset that runs any SQL text exactly as given and returns each field of the
// current row as text by column index. Every driver failure throws CDbException.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bound_rowset.h"
#include "os/call_thread.h"

class COdbcLink;
class CDriverCallClock;
class OdbcDatabase;
class CStatementCancelGate;

struct ColumnDescription {
    std::string name;
    SQLSMALLINT sqlType = 0;
    SQLULEN precision = 0;
    SQLSMALLINT scale = 0;
    SQLSMALLINT nullable = 0;
};

class CRecordsetEx {
public:
    static constexpr int kForwardOnly = 2;
    static constexpr unsigned kExecuteDirect = 0x2000;

    // Statements on the database's link at the time each is opened.
    explicit CRecordsetEx(OdbcDatabase* database);
    // Statements on this link only, whatever the database it came from opens later.
    explicit CRecordsetEx(std::shared_ptr<COdbcLink> link);
    virtual ~CRecordsetEx();
    CRecordsetEx(const CRecordsetEx&) = delete;
    CRecordsetEx& operator=(const CRecordsetEx&) = delete;

    // Executes the text as it is (no SELECT is composed around it) and moves to the first row
    // when the result has columns. False only when no statement handle can be had (the
    // connection is not open); a failure of the statement closes the recordset and throws. A
    // call the server does not answer within the connection's time-outs throws kTimedOut, and
    // the recordset is closed.
    virtual bool Open(int openType, std::string_view sql, unsigned options);
    bool OpenSql(std::string_view sql) { return Open(kForwardOnly, sql, kExecuteDirect); }

    void Close();
    bool IsOpen() const { return m_statement != nullptr; }

    // An empty result is both before its first and after its last row.
    bool IsEOF() const { return m_eof; }
    bool IsBOF() const { return m_bof; }
    void MoveNext();  // nothing at the end

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<ColumnDescription>& Columns() const { return m_columns; }
    void DescribeColumns();

    // The field of the current row, whole, as text: NULL gives "", binary columns give "0x" and
    // upper-case hex digits ("" when empty), every other type the driver's character form
    // (UTF-8 text unchanged). A column index outside the result throws error 1026; a result
    // without columns leaves the text unchanged.
    void GetFieldText(short index, std::string& text);
    std::string GetFieldText(short index);

    // First read size for a column: 1 for the long types, precision + 3 for NUMERIC and DECIMAL
    // (sign and decimal point), precision + 1 otherwise.
    static int ColumnTextLength(SQLSMALLINT sqlType, SQLULEN precision);

    // Rows fetched at once by the statements opened afterwards, where the driver can read a
    // field of any row of a rowset; otherwise one row at a time. Rows are read one at a time
    // through MoveNext whatever it says. A recordset whose calls run on the link's thread reads
    // the rows ahead in blocks of its own (each block costs one hand-over to that thread).
    void SetRowsetSize(int rows) { m_rowsetSize = rows; }
    int RowsetSize() const { return m_rowsetSize; }

    // Publishes execute and fetch calls so that another thread can cancel them.
    void SetCancelGate(CStatementCancelGate* gate) { m_cancelGate = gate; }
    // Makes the driver calls on the calling thread instead of the link's, each timed by the
    // clock for the caller's own watchdog: for a thread that holds the link for a while (the
    // folder loader), to which a thread hop per fetch would cost more than the fetch.
    void SetDirectCalls(CDriverCallClock* clock) {
        m_direct = true;
        m_clock = clock;
    }

protected:
    // Raises the database exception for a return code of the given statement (on the thread
    // that made the call, which must be the one that reads the diagnostics).
    [[noreturn]] static void ThrowDbError(SQLRETURN retCode, SQLHSTMT statement);

private:
    // What a driver call on the statement may use: it outlives the recordset when a call is
    // left late on the link's thread.
    struct Statement;
    // Per column, worked out once per result: how it is read and the size of the first read.
    struct ColumnRead {
        bool binary;
        std::size_t firstRead;
    };

    // Rows read ahead, every field's bytes as the driver gave them (a binary column's as they
    // are) one after the other in one text, and whether the result ends after them.
    struct Block {
        struct Field {
            std::size_t offset = 0;
            std::size_t length = 0;
            bool null = false;
        };
        std::string text;
        std::vector<Field> fields;  // row by row, every column of each
        std::size_t rows = 0;
        bool atEnd = false;
    };

    [[noreturn]] static void ThrowCancelled();
    // Runs a driver call: on the link's thread, bounded by its time-outs, or directly.
    template <class Call>
    std::invoke_result_t<Call&> Driver(Call call);
    // How each column of a result is read.
    static std::vector<ColumnRead> ReadsFor(const std::vector<ColumnDescription>& columns);
    // Rows of a bound rowset for a recordset that reads on the link's thread: as many as fit
    // the rowset bytes, at least the rowset size.
    static int LinkRowsetSize(const std::vector<ColumnRead>& reads, int rowsetSize);
    // Begins reading the next block ahead on the link's thread, while the caller reads this one.
    void BeginBlock();
    // The block read ahead.
    void TakeBlock();
    // After a call given up: the statement is left to the late call.
    void Forget();

    OdbcDatabase* m_database = nullptr;
    std::shared_ptr<COdbcLink> m_fixedLink;
    CStatementCancelGate* m_cancelGate = nullptr;
    CDriverCallClock* m_clock = nullptr;
    bool m_direct = false;
    std::shared_ptr<Statement> m_statement;
    std::vector<ColumnDescription> m_columns;
    std::vector<ColumnRead> m_reads;
    Block m_block;  // rows read ahead
    std::size_t m_blockRow = 0;
    std::optional<os::Begun<Block>> m_nextBlock;  // being read
    bool m_eof = true;
    bool m_bof = true;
    int m_rowsetSize = 1;
    int m_openType = kForwardOnly;
    unsigned m_options = 0;
    std::string m_sql;
};

// True for SQL_BINARY, SQL_VARBINARY and SQL_LONGVARBINARY.
bool IsBinarySqlType(SQLSMALLINT sqlType);
