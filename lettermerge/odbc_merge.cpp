// The merge through the shared ODBC connection: placeholder names come from the column-list
// list, the k-th name taking the k-th column of its statement's result.
#include <memory>
#include <optional>

#include "control_app_names.h"
#include "cvnword_ctrl.h"
#include "db_connection.h"
#include "db_exception.h"
#include "merge_result.h"
#include "merge_steps.h"
#include "merge_texts.h"
#include "odbctext/ado_connect_text.h"
#include "odbctext/odbc_connect_text.h"
#include "recordset_ex.h"
#include "template_choice.h"

int32_t CCvnwordCtrl::MakeNewDocODBC(const std::string& templates_fullpath, const std::string& document_fullpath,
                                     const std::string& dsn_name, const std::string& update_sql,
                                     const std::string& user_name, const std::string& password) {
    WriteLog("Call MakeNewDocODBC: " + templates_fullpath + " " + document_fullpath + " " + dsn_name + " " + update_sql);
    const std::optional<std::filesystem::path> templatePath =
        ChooseTemplate(templates_fullpath, Dialogs(), ContainerWindow());
    if (!templatePath) return cvnword::kMergeCancelled;

    const std::string shownText = odbctext::BuildAdoConnectText(dsn_name, user_name, password, false);
    const odbctext::ConnectText connectText =
        odbctext::BuildConnectText(dsn_name, user_name, password, kLetterControlAppName);
    WriteLog("Connect database: " + shownText);
    CDbConnection database;
    if (!connectText.ok() || !database.OpenConnection(connectText.text, std::string_view())) {
        WriteLog("Can't connect to database");
        // Neither text holds the password.
        WriteLog(connectText.ok() ? database.LastError() : connectText.error);
        return cvnword::kMergeFailed;
    }

    std::optional<CWordMerge> word = StartWord();
    if (!word) return cvnword::kMergeFailed;

    try {
        word->NewLetter(*templatePath);
        for (size_t i = 0; i < m_statements.Size(); ++i) {
            const std::string statement = m_statements.Items()[i];
            if (statement.empty()) continue;
            WriteLog("Process SQL: " + statement);
            // A statement without a column list of its own fills nothing.
            const std::vector<std::string> names =
                i < m_columnLists.Size() ? SplitColumnList(m_columnLists.Items()[i]) : std::vector<std::string>();
            auto recordset = std::make_unique<CRecordsetEx>(&database.Database());
            if (recordset->OpenSql(statement) && recordset->ColumnCount() > 0 && !recordset->IsEOF()) {
                for (size_t k = 0; k < names.size(); ++k) {
                    const std::string value = TrimmedValue(recordset->GetFieldText(static_cast<short>(k)));
                    cvnword::ApplyField(*word, names[k], value, cvnword::InsertForm::Unformatted, m_pathMap);
                }
            }
            recordset->Close();
        }
        word->HandOver(shownText, update_sql, document_fullpath, ContainerWindowNumber());
    } catch (const docauto::AutomationError& e) {
        throw cvnword::AsAutomationError(e);
    } catch (const CDbException& e) {
        throw automation::Error(automation::ErrorCode::AutomationError, e.FailureText(), cvnword::kErrorSource);
    }
    return cvnword::kMergeDone;
}
