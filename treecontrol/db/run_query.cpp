#include "run_query.h"

#include "db_exception.h"

namespace {

std::unique_ptr<CRecordsetEx> Execute(CDbConnection& connection, std::string_view sql) {
    auto recordset = connection.NewRecordset();
    if (recordset->OpenSql(sql) && recordset->ColumnCount() > 0) return recordset;
    return nullptr;
}

// After a failed statement: whether the connection still reaches the server. The driver does
// not always mark a broken connection dead, so a trivial statement asks the server itself.
bool StillConnected(CDbConnection& connection) {
    if (!connection.IsConnected()) return false;
    try {
        connection.Database().ExecuteSql("SELECT 1");
        return true;
    } catch (const CDbException&) {
        return false;
    }
}

}  // namespace

std::unique_ptr<CRecordsetEx> RunQuery(CDbConnection& connection, std::string_view connectText,
                                       std::string_view catalog, std::string_view sql,
                                       const std::function<void()>& onConnectFailure) {
    if (!connection.IsConnected() && !connection.OpenConnection(connectText, catalog)) {
        if (onConnectFailure) onConnectFailure();
        return nullptr;
    }
    try {
        return Execute(connection, sql);
    } catch (const CDbException& e) {
        // A server that did not answer for the whole of the time-outs is not asked again at
        // once: the next request opens the connection afresh.
        if (e.RetCode() == CDbException::kTimedOut) throw;
        // A server that went away since the last request (and may be back) shows only when a
        // statement fails on the old connection. Then the connection is opened afresh and the
        // query, which only reads, runs once more; while the server is away the first failure
        // stands.
        if (StillConnected(connection) || !connection.OpenConnection(connectText, catalog)) throw;
    }
    return Execute(connection, sql);
}
