/*
 * Stores host texts by index and tags folder statements with their cabinet id. SqlInit prefixes
 * "<id>###" and sets an element, SqlAdd appends more SQL, and StatementForCabinet or StatementText
 * strip the prefix again.
 */
#include "statement_list.h"

#include <string>

int CTextPieceList::Init(int index, std::string_view text) {
    if (index < 0 || index >= kMaxElements) return 1;
    if (static_cast<std::size_t>(index) >= m_elements.size()) {
        // Growing fills the gap with empty strings: Init(3, ...) on an empty list leaves elements
        // 0 to 2 empty.
        m_elements.resize(static_cast<std::size_t>(index) + 1);
    }
    m_elements[static_cast<std::size_t>(index)] = std::string(text);
    return 0;
}

int CTextPieceList::Add(int index, std::string_view text) {
    // Add only extends an element that already exists. An index at or beyond Size is refused with
    // 1.
    if (index < 0 || index >= Size()) return 1;
    m_elements[static_cast<std::size_t>(index)].append(text);
    return 0;
}

int CStatementList::SqlInit(int index, std::string_view statement, int cabinetId) {
    std::string element = std::to_string(cabinetId) + "###";
    element.append(statement);
    return m_list.Init(index, element);
}

int CStatementList::SqlAdd(int index, std::string_view statement) {
    return m_list.Add(index, statement);
}

std::optional<std::string> CStatementList::StatementForCabinet(int cabinetId) const {
    const std::string prefix = std::to_string(cabinetId) + "###";
    for (const auto& element : m_list.Elements()) {
        if (element.compare(0, prefix.size(), prefix) == 0) {
            return element.substr(prefix.size());
        }
    }
    return std::nullopt;
}

std::string_view StatementText(std::string_view element) {
    const auto mark = element.find("###");
    if (mark == std::string_view::npos) return element;
    // For "3###SELECT x" the mark is at 1, so the text from position 4 on, "SELECT x", is
    // returned.
    return element.substr(mark + 3);
}
