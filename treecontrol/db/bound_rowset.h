// The column buffers a recordset reads its rows into: every column bound as text (or bytes), and
// a rowset of several rows per fetch where the driver can still read a field of any row of the
// rowset with SQLGetData. A field that does not fit its buffer, and a row the driver reports in
// error, are left to the recordset, which reads them with SQLGetData (after positioning on the
// row); everything else is read without another driver call.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <string_view>
#include <vector>

class CBoundRowset {
public:
    struct ColumnBuffer {
        SQLSMALLINT target;  // SQL_C_CHAR or SQL_C_BINARY
        std::size_t width;   // bytes per row, a character field's terminator included
    };

    // Rows per fetch the driver allows for a wanted rowset size: 0 when bound columns cannot be
    // read with SQLGetData as well (nothing may be bound), 1 when SQLGetData works on the
    // current row only.
    static int RowsetSizeFor(SQLUINTEGER getDataExtensions, int wanted);

    // Binds every column of the statement's result; false, with nothing bound, when the driver
    // refuses (the recordset then reads every field with SQLGetData).
    bool Bind(SQLHSTMT statement, const std::vector<ColumnBuffer>& columns, int rowsetSize);
    void Clear();
    bool IsBound() const { return !m_columns.empty(); }
    int RowsetSize() const { return m_rowsetSize; }

    // Before each SQLFetch.
    void Fetching() { m_rowsFetched = 0; }
    // After a successful SQLFetch: the first row of the new rowset becomes current (a driver
    // that does not count the rows it fetched fetched one).
    void Fetched() {
        m_row = 0;
        if (m_rowsFetched == 0) m_rowsFetched = 1;
    }
    // Moves to the next row of the rowset; false when the rowset is used up.
    bool NextInRowset();
    // Position of the current row in the rowset, from 1 (for SQLSetPos).
    SQLSETPOSIROW CurrentRowNumber() const { return static_cast<SQLSETPOSIROW>(m_row + 1); }

    enum class Field { Whole, Null, ReadWithGetData };
    // The current row's field when the buffer holds it whole.
    Field Read(int column, std::string_view& value) const;

private:
    struct Column {
        ColumnBuffer buffer;
        std::vector<char> data;         // m_rowsetSize rows of buffer.width bytes
        std::vector<SQLLEN> indicators;  // one a row
    };
    std::vector<Column> m_columns;
    std::vector<SQLUSMALLINT> m_rowStatus;
    SQLULEN m_rowsFetched = 0;
    int m_rowsetSize = 1;
    SQLULEN m_row = 0;
};
