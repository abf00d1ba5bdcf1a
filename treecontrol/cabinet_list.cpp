/*
 * Searches and updates the cabinet entries in list order; a node handle of 0 means the entry has
 * no tree node yet.
 */
#include "cabinet_list.h"

#include <algorithm>

int CCabinetList::FindFirst(int cabinetId) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == cabinetId) return static_cast<int>(i);
    }
    return -1;
}

bool CCabinetList::AnyHasNode() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const CCabinetEntry& entry) { return entry.node != 0; });
}

TreeNodeHandle CCabinetList::NodeBefore(int position) const {
    // With entry nodes [5, 0, 7, 0], position 3 checks index 2 and gives 7. Position 10 is clamped
    // to 4, skips index 3 and gives 7. Position 0 gives 0.
    const int end = std::min(position, Size());
    for (int i = end - 1; i >= 0; --i) {
        if (m_entries[static_cast<std::size_t>(i)].node != 0) {
            return m_entries[static_cast<std::size_t>(i)].node;
        }
    }
    return 0;
}

void CCabinetList::ClearNodes() {
    for (auto& entry : m_entries) entry.node = 0;
}
