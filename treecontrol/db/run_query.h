// The tree control's ad-hoc query: opens the connection on first use, runs the statement and
// gives the recordset when the result has columns.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "db_connection.h"

// A connection the server dropped is opened again and the statement run once more (the
// statements run here only read); one given up because the server did not answer is opened
// again at the next request.
// Null when the connection cannot be opened (after onConnectFailure, which shows "Can not connect
// to database") or when the statement gives no result columns. A failing statement throws
// CDbException to the caller.
std::unique_ptr<CRecordsetEx> RunQuery(CDbConnection& connection, std::string_view connectText,
                                       std::string_view catalog, std::string_view sql,
                                       const std::function<void()>& onConnectFailure);
