// Lists of texts that a host fills in pieces through automation: Init sets element n (growing
// the list with empty elements as needed), Add appends to an existing element. Both return 0,
// or 1 for a bad index. Empty elements are holes that the readers skip; nothing empties a list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CTextPieceList {
public:
    // A host cannot grow a list beyond this many elements; a larger index is a bad index.
    static constexpr int kMaxElements = 100000;

    int Init(int index, std::string_view text);
    int Add(int index, std::string_view text);

    int Size() const { return static_cast<int>(m_elements.size()); }
    const std::string& At(int index) const { return m_elements.at(static_cast<std::size_t>(index)); }
    const std::vector<std::string>& Elements() const { return m_elements; }

private:
    std::vector<std::string> m_elements;
};

// The tree control's folder statements: each element is the cabinet id, "###", then the SQL.
class CStatementList {
public:
    int SqlInit(int index, std::string_view statement, int cabinetId);
    int SqlAdd(int index, std::string_view statement);

    int Size() const { return m_list.Size(); }
    const std::string& At(int index) const { return m_list.At(index); }
    const std::vector<std::string>& Elements() const { return m_list.Elements(); }

    // The SQL of the first element that begins with "<cabinetId>###", none when no element does
    // (so cabinet 7 never takes the statement of cabinet 17).
    std::optional<std::string> StatementForCabinet(int cabinetId) const;

private:
    CTextPieceList m_list;
};

// The SQL of an element: the text after its first "###"; an element without one (made by Add on
// an element that Init never set) is all SQL.
std::string_view StatementText(std::string_view element);
