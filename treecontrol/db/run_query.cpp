#include "run_query.h"

std::unique_ptr<CRecordsetEx> RunQuery(CDbConnection& connection, std::string_view connectText,
                                       std::string_view catalog, std::string_view sql,
                                       const std::function<void()>& onConnectFailure) {
    if (!connection.IsConnected() && !connection.OpenConnection(connectText, catalog)) {
        if (onConnectFailure) onConnectFailure();
        return nullptr;
    }
    auto recordset = connection.NewRecordset();
    if (recordset->OpenSql(sql) && recordset->ColumnCount() > 0) return recordset;
    return nullptr;
}
