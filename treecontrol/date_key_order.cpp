/*
 * Place adds an entry and returns its predecessor's node; NodePlaced must follow, filling in or
 * erasing that same entry.
 */
#include "date_key_order.h"

#include <iterator>

void CDateKeyOrder::Clear() {
    m_entries.clear();
    m_nextSequence = 0;
    m_last = m_entries.end();
}

std::uint32_t CDateKeyOrder::Place(std::string key) {
    m_last = m_entries.insert(Entry{std::move(key), m_nextSequence++, 0}).first;
    // No predecessor means the new sibling goes first, reported as 0.
    return m_last == m_entries.begin() ? 0 : std::prev(m_last)->node;
}

void CDateKeyOrder::NodePlaced(std::uint32_t node) {
    if (m_last == m_entries.end()) return;
    if (node == 0) {
        m_entries.erase(m_last);
    } else {
        m_last->node = node;
    }
    m_last = m_entries.end();
}
