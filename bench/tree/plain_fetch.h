// The peer of the tree control: one ODBC connection that runs statements with a plain
// SQLExecDirect / SQLFetch / SQLGetData loop, reading every field of the columns asked for as
// text and dropping it.
#pragma once

#include <sql.h>

#include <chrono>
#include <optional>
#include <string>

namespace bench_tree {

class PlainFetch {
public:
    using Clock = std::chrono::steady_clock;

    // Throws std::runtime_error with the driver's message when the connection fails.
    explicit PlainFetch(const std::string& connectText);
    ~PlainFetch();
    PlainFetch(const PlainFetch&) = delete;
    PlainFetch& operator=(const PlainFetch&) = delete;

    // Reads columns first..last (1-based) of every row; the rows read. Sets *firstRow, when it
    // is given and still empty, to the moment the first row was in. Throws on a failing statement.
    int Fetch(const std::string& statement, int firstColumn, int lastColumn,
              std::optional<Clock::time_point>* firstRow = nullptr);

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

}  // namespace bench_tree
