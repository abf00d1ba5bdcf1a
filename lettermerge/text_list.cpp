/*
 * Sets and appends texts by index in one vector of strings.
 */
#include "text_list.h"

int32_t CTextList::Init(int32_t index, const std::string& text) {
    if (index < 0) return 1;
    // Index 3 on an empty list resizes it to 4, leaving elements 0 to 2 empty.
    if (m_items.size() <= static_cast<size_t>(index)) m_items.resize(static_cast<size_t>(index) + 1);
    m_items[static_cast<size_t>(index)] = text;
    return 0;
}

int32_t CTextList::Add(int32_t index, const std::string& text) {
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return 1;
    m_items[static_cast<size_t>(index)] += text;
    return 0;
}
