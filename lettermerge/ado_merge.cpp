// The merge through the data-access objects: placeholder names are the result's column names.
#include <optional>

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "cvnword_ctrl.h"
#include "merge_result.h"
#include "merge_steps.h"
#include "merge_texts.h"
#include "odbctext/ado_connect_text.h"
#include "session_settings.h"
#include "template_choice.h"

int32_t CCvnwordCtrl::MakeNewDoc(const std::string& templates_fullpath, const std::string& document_fullpath,
                                 const std::string& dsn_name, const std::string& update_sql,
                                 const std::string& user_name, const std::string& password) {
    const std::optional<std::filesystem::path> templatePath =
        ChooseTemplate(templates_fullpath, Dialogs(), ContainerWindow());
    if (!templatePath) return cvnword::kMergeCancelled;

    // The macro gets the connection text without the password, as the log does.
    const std::string connectText = odbctext::BuildAdoConnectText(dsn_name, user_name, password);
    const std::string shownText = odbctext::BuildAdoConnectText(dsn_name, user_name, password, false);
    WriteLog("Connect database: " + shownText);
    ado::Connection connection;
    ado::Recordset recordset;  // closed before the connection goes
    try {
        connection.set_connection_string(connectText);
        connection.open("", "", "", -1);
        recordset.set_active_connection(connection);
    } catch (const ado::Error& e) {
        WriteLog("Failed to connect database" + e.description());
        ShowMessage(e.description());
        return cvnword::kMergeFailed;
    }
    // String literals of the statements read the same on every server, whatever its own setting.
    if (const std::string failure = SetStandardLiterals(connection.handle()); !failure.empty()) {
        WriteLog("Failed to connect database" + failure);
        ShowMessage(failure);
        return cvnword::kMergeFailed;
    }

    std::optional<CWordMerge> word = StartWord();
    if (!word) return cvnword::kMergeFailed;

    // A data error ends the merge: the word processor goes without the letter.
    const auto quitByException = [&](const std::string& description) {
        WriteLog("Quit by exception" + description);
        word->Quit();
        word.reset();
        ShowMessage(description);
        return cvnword::kMergeFailed;
    };
    try {
        word->NewLetter(*templatePath);
        for (size_t i = 0; i < m_statements.Size(); ++i) {
            const std::string statement = m_statements.Items()[i];
            if (statement.empty()) continue;
            WriteLog("Process SQL: " + statement);
            try {
                recordset.open(statement, ado::CursorType::Static, ado::LockType::Optimistic, -1);
                if (!recordset.eof()) {
                    for (long k = 0; k < recordset.fields().count(); ++k) {
                        const ado::Field& field = recordset.fields().item(k);
                        // A null has no text: "Type mismatch" ends the merge like any data error.
                        const std::string value = TrimmedValue(field.value().to_string());
                        cvnword::ApplyField(*word, field.name(), value, cvnword::InsertForm::Formatted, m_pathMap);
                    }
                }
                recordset.close();
            } catch (const ado::Error& e) {
                return quitByException(e.description());
            } catch (const automation::Error& e) {
                return quitByException(e.description());
            }
        }
        word->HandOver(shownText, update_sql, document_fullpath, ContainerWindowNumber());
    } catch (const docauto::AutomationError& e) {
        throw cvnword::AsAutomationError(e);
    }
    try {
        connection.close();
    } catch (...) {
    }
    return cvnword::kMergeDone;
}
