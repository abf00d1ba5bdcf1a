// A forward-only recordset that runs any SQL text exactly as given and returns each field of the
// current row as text by column index. Every driver failure throws CDbException.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>
#include <vector>

#include "bound_rowset.h"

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

    explicit CRecordsetEx(OdbcDatabase* database);
    virtual ~CRecordsetEx();
    CRecordsetEx(const CRecordsetEx&) = delete;
    CRecordsetEx& operator=(const CRecordsetEx&) = delete;

    // Executes the text as it is (no SELECT is composed around it) and moves to the first row
    // when the result has columns. False only when no statement handle can be had; a failure of
    // the statement closes the recordset and throws.
    virtual bool Open(int openType, std::string_view sql, unsigned options);
    bool OpenSql(std::string_view sql) { return Open(kForwardOnly, sql, kExecuteDirect); }

    void Close();
    bool IsOpen() const { return m_statement != SQL_NULL_HSTMT; }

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
    // through MoveNext whatever it says.
    void SetRowsetSize(int rows) { m_rowsetSize = rows; }
    int RowsetSize() const { return m_rowsetSize; }

    // Publishes execute and fetch calls so that another thread can cancel them.
    void SetCancelGate(CStatementCancelGate* gate) { m_cancelGate = gate; }

    SQLHSTMT Handle() const { return m_statement; }

protected:
    // Raises the database exception for a return code of the given statement, or of this
    // recordset's own statement when none is given.
    [[noreturn]] virtual void ThrowDbError(SQLRETURN retCode, SQLHSTMT statement = SQL_NULL_HSTMT);

private:
    [[noreturn]] static void ThrowCancelled();
    // Binds the columns of a new result to the rowset's buffers where the driver allows.
    void BindColumns();
    // One SQLFetch through the cancel gate; false at the end of the result.
    bool FetchRowset();
    // Lets SQLGetData read a field of the current row of a rowset of several rows.
    void PositionOnCurrentRow();
    // Reads the rest of a value that did not fit the first read.
    void FetchLongText(SQLUSMALLINT column, SQLSMALLINT targetType, std::string& value);
    bool ReadPart(SQLUSMALLINT column, SQLSMALLINT targetType, std::string& value, bool& isNull);

    OdbcDatabase* m_database;
    CStatementCancelGate* m_cancelGate = nullptr;
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    std::vector<ColumnDescription> m_columns;
    // Per column, worked out once per result: how it is read and the size of the first read.
    struct ColumnRead {
        bool binary;
        std::size_t firstRead;
    };
    std::vector<ColumnRead> m_reads;
    std::vector<char> m_buffer;
    CBoundRowset m_bound;
    bool m_positioned = false;  // SQLSetPos done for the current row of the rowset
    bool m_eof = true;
    bool m_bof = true;
    int m_rowsetSize = 1;
    int m_openType = kForwardOnly;
    unsigned m_options = 0;
    std::string m_sql;
};

// True for SQL_BINARY, SQL_VARBINARY and SQL_LONGVARBINARY.
bool IsBinarySqlType(SQLSMALLINT sqlType);
