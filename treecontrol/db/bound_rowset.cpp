/*
 * Binds each column to per-row arrays sized by the rowset and serves fields of the current row
 * straight from them. Bind sets the row-count and status pointers before the columns, and undoes
 * everything on any refusal. Fetching, Fetched and NextInRowset move m_row through the fetched
 * rows, and Read answers from that row or sends the caller to SQLGetData.
 */
#include "bound_rowset.h"

#include <cstdint>

// Without SQL_GD_BOUND nothing may be bound; SQL_GD_BLOCK lets SQLGetData reach any row, so a
// wanted 10 stays 10, otherwise 1.
int CBoundRowset::RowsetSizeFor(SQLUINTEGER getDataExtensions, int wanted) {
    if ((getDataExtensions & SQL_GD_BOUND) == 0) return 0;
    if (wanted > 1 && (getDataExtensions & SQL_GD_BLOCK) != 0) return wanted;
    return 1;
}

bool CBoundRowset::Bind(SQLHSTMT statement, const std::vector<ColumnBuffer>& columns, int rowsetSize) {
    Clear();
    if (columns.empty() || rowsetSize < 1) return false;
    if (rowsetSize > 1 &&
        !SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE,
                                      reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(rowsetSize)), 0))) {
        // A driver that refuses the array size still fetches one row at a time, so binding goes on
        // with 1.
        rowsetSize = 1;
    }
    m_rowsetSize = rowsetSize;
    // A driver that leaves the status array alone reports no row in error.
    m_rowStatus.assign(static_cast<std::size_t>(rowsetSize), SQL_ROW_SUCCESS);
    bool bound = SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_rowsFetched, 0)) &&
                 SQL_SUCCEEDED(SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0));
    m_columns.resize(columns.size());
    for (std::size_t i = 0; bound && i < columns.size(); ++i) {
        Column& column = m_columns[i];
        column.buffer = columns[i];
        // Row r of a column starts at r times width bytes; width 33 and 10 rows make 330 bytes.
        column.data.resize(column.buffer.width * static_cast<std::size_t>(rowsetSize));
        column.indicators.assign(static_cast<std::size_t>(rowsetSize), SQL_NULL_DATA);
        bound = SQL_SUCCEEDED(SQLBindCol(statement, static_cast<SQLUSMALLINT>(i + 1), column.buffer.target,
                                         column.data.data(), static_cast<SQLLEN>(column.buffer.width),
                                         column.indicators.data()));
    }
    if (!bound) {
        // The statement must not keep pointers into buffers that are about to go.
        SQLFreeStmt(statement, SQL_UNBIND);
        SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        if (m_rowsetSize > 1) SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        Clear();
    }
    return bound;
}

void CBoundRowset::Clear() {
    m_columns.clear();
    m_rowStatus.clear();
    m_rowsFetched = 0;
    m_rowsetSize = 1;
    m_row = 0;
}

bool CBoundRowset::NextInRowset() {
    // m_rowsFetched counts the rows of the current rowset; with 3 fetched, rows 0 to 2 are read
    // and the next call returns false.
    if (m_row + 1 >= m_rowsFetched) return false;
    ++m_row;
    return true;
}

CBoundRowset::Field CBoundRowset::Read(int column, std::string_view& value) const {
    const Column& c = m_columns[static_cast<std::size_t>(column)];
    const SQLUSMALLINT status = m_rowStatus[m_row];
    if (status == SQL_ROW_ERROR) return Field::ReadWithGetData;
    const SQLLEN indicator = c.indicators[m_row];
    if (indicator == SQL_NULL_DATA) return Field::Null;
    // A character field leaves room for its terminator.
    const std::size_t room = c.buffer.target == SQL_C_CHAR ? c.buffer.width - 1 : c.buffer.width;
    // A negative indicator, such as SQL_NO_TOTAL, or a length past the room means the value was
    // cut; width 33 gives room 32, so 40 goes to SQLGetData.
    if (indicator < 0 || static_cast<std::size_t>(indicator) > room) return Field::ReadWithGetData;
    value = std::string_view(c.data.data() + m_row * c.buffer.width, static_cast<std::size_t>(indicator));
    return Field::Whole;
}
