#include "tree_entry_array.h"

CTreeEntry* CTreeEntryArray::At(int position) const {
    if (position < 0 || position >= Size()) return nullptr;
    return m_entries[static_cast<std::size_t>(position)].get();
}

int CTreeEntryArray::Append(std::unique_ptr<CTreeEntry> entry) {
    const int position = Size();
    if (entry) entry->index = position;
    m_entries.push_back(std::move(entry));
    return position;
}

bool CTreeEntryArray::Store(int position, std::unique_ptr<CTreeEntry> entry) {
    if (position == Size()) {
        Append(std::move(entry));
        return true;
    }
    if (position < 0 || position > Size() || m_entries[static_cast<std::size_t>(position)]) {
        return false;
    }
    if (entry) entry->index = position;
    m_entries[static_cast<std::size_t>(position)] = std::move(entry);
    return true;
}

int CTreeEntryArray::FirstFreeSlot() const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i]) return static_cast<int>(i);
    }
    return -1;
}

void CTreeEntryArray::ReleaseAll() { m_entries.clear(); }

void CTreeEntryArray::ReleaseCabinet(int cabinetId) {
    for (auto& entry : m_entries) {
        if (entry && entry->cabinetId == cabinetId) entry.reset();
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
