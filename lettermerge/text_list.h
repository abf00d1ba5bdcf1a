// A list of texts that a host fills piece by piece before a merge: Init sets one element
// (growing the list with empty holes up to it), Add appends to an existing element. Both
// answer 0, or 1 for an index they refuse, and then change nothing. An empty element is a hole
// the merges skip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTextList {
public:
    int32_t Init(int32_t index, const std::string& text);
    int32_t Add(int32_t index, const std::string& text);

    const std::vector<std::string>& Items() const { return m_items; }
    size_t Size() const { return m_items.size(); }

private:
    std::vector<std::string> m_items;
};
