/*
 * Keeps objects at fixed positions, with a parallel per-slot flag saying whether the slot holds
 * one. At, Store and ReleaseCabinet all check that flag. Appending grows both containers together,
 * so an object's index always equals its position. Releasing a cabinet resets its objects and
 * clears their flags but keeps the slots, so FirstFreeSlot and Store can reuse them later.
 */
#include "tree_entry_array.h"

CTreeEntry* CTreeEntryArray::At(int position) const {
    if (position < 0 || position >= Size() || !m_taken[static_cast<std::size_t>(position)]) return nullptr;
    return const_cast<CTreeEntry*>(&m_entries[static_cast<std::size_t>(position)]);
}

int CTreeEntryArray::Append(CTreeEntry&& entry) {
    const int position = Size();
    m_entries.push_back(std::move(entry));
    m_entries.back().index = position;
    m_taken.push_back(true);
    return position;
}

int CTreeEntryArray::Append(std::unique_ptr<CTreeEntry> entry) {
    if (entry) return Append(std::move(*entry));
    // A null object still takes a position, as an empty slot that a later Store can fill.
    const int position = Size();
    m_entries.emplace_back();
    m_taken.push_back(false);
    return position;
}

bool CTreeEntryArray::Store(int position, std::unique_ptr<CTreeEntry> entry) {
    // Tested before the range check, so a store at Size() appends, even a null object, which then
    // becomes an empty slot.
    if (position == Size()) {
        Append(std::move(entry));
        return true;
    }
    if (position < 0 || position > Size() || m_taken[static_cast<std::size_t>(position)]) {
        return false;
    }
    // A null object leaves an empty slot empty and still reports success.
    if (entry) {
        CTreeEntry& slot = m_entries[static_cast<std::size_t>(position)];
        slot = std::move(*entry);
        slot.index = position;
        m_taken[static_cast<std::size_t>(position)] = true;
    }
    return true;
}

int CTreeEntryArray::FirstFreeSlot() const {
    for (std::size_t i = 0; i < m_taken.size(); ++i) {
        if (!m_taken[i]) return static_cast<int>(i);
    }
    return -1;
}

void CTreeEntryArray::ReleaseAll() {
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_taken.clear();
}

void CTreeEntryArray::ReleaseCabinet(int cabinetId) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_taken[i] && m_entries[i].cabinetId == cabinetId) {
            // Assigning a fresh object also resets its index and cabinetId, not just its texts.
            m_entries[i] = CTreeEntry();  // its texts go now
            m_taken[i] = false;
        }
    }
}

void ReleaseObjects(CTreeEntryArray& folders, CTreeEntryArray& documents, int key) {
    if (key == -1) {
        folders.ReleaseAll();
        documents.ReleaseAll();
    } else {
        folders.ReleaseCabinet(key);
    }
}
