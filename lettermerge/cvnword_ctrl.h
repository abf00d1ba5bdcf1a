// The letter merge control: invisible, driven only through its dispatch interface _DCvnword.
// The host fills the statement list and the column-list list, may switch the debug log on, and
// then asks for a merge.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "automation/dispatch_object.h"
#include "debug_log.h"
#include "text_list.h"

class CCvnwordCtrl : public automation::DispatchObject {
public:
    // The log lies beside the library that holds the control; tests point it elsewhere.
    CCvnwordCtrl();
    explicit CCvnwordCtrl(std::filesystem::path logFile);

    int32_t SqlInit(int32_t index, const std::string& statement) { return m_statements.Init(index, statement); }
    int32_t SqlAdd(int32_t index, const std::string& statement) { return m_statements.Add(index, statement); }
    int32_t SelectInit(int32_t index, const std::string& columns) { return m_columnLists.Init(index, columns); }
    int32_t SelectAdd(int32_t index, const std::string& columns) { return m_columnLists.Add(index, columns); }
    void SetDebugMode(bool debug) { m_debug = debug; }

    const CTextList& Statements() const { return m_statements; }
    const CTextList& ColumnLists() const { return m_columnLists; }
    bool DebugMode() const { return m_debug; }

    // One line in the log when the debug flag is set; password values never reach the file.
    void WriteLog(std::string_view message) const;
    const std::filesystem::path& LogPath() const { return m_log.Path(); }

private:
    void DeclareMembers();

    CTextList m_statements;
    CTextList m_columnLists;
    bool m_debug = false;
    CDebugLog m_log;
};
