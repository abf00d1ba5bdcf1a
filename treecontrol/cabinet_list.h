// The cabinets of the tree in the order of the cabinet query (seq_no), and the cabinet ids that
// mean something of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The tree window's handle of a node; 0 is no node. Wide enough for a pointer-like handle.
using TreeNodeHandle = std::uintptr_t;

// When this cabinet's node is made, the recent-documents cabinet's node is made too.
inline constexpr int kCabinetWithRecentDocs = 8;
// Never gets folder nodes; its expansion runs the host's recent-documents statement.
inline constexpr int kRecentDocsCabinet = 9;
// Lists the deferred-document folder on disk.
inline constexpr int kDeferredQueueCabinet = 10;
// From this id on a cabinet has no folders; its documents are filed under the cabinet itself.
inline constexpr int kFirstDocumentCabinet = 100;

// Whether the fill places folder nodes under a cabinet.
constexpr bool CabinetGetsFolderNodes(int cabinetId) {
    return cabinetId < kFirstDocumentCabinet && cabinetId != kRecentDocsCabinet;
}

class CCabinetEntry {
public:
    virtual ~CCabinetEntry() = default;

    TreeNodeHandle node = 0;  // none until the cabinet's node is made
    int id = 0;               // tzo_cabinet.id
    int menuGroup = 0;        // tzo_cab_menu_xref.menu_group_id, 0 until read
    std::string description;  // node text
    std::string iconPath;     // icon of the cabinet node and of its folder nodes
};

class CCabinetList {
public:
    void Clear() { m_entries.clear(); }
    void Append(CCabinetEntry entry) { m_entries.push_back(std::move(entry)); }

    int Size() const { return static_cast<int>(m_entries.size()); }
    bool Empty() const { return m_entries.empty(); }
    CCabinetEntry& At(int position) { return m_entries.at(static_cast<std::size_t>(position)); }
    const CCabinetEntry& At(int position) const {
        return m_entries.at(static_cast<std::size_t>(position));
    }

    // Position of the first entry with this id, -1 when there is none.
    int FindFirst(int cabinetId) const;

    // Whether any entry has its node yet (none has right after a reload).
    bool AnyHasNode() const;

    // The node a new cabinet node at this position goes after: that of the last entry before it
    // that has one; 0 when none has, so the new node goes first among the roots. Keeps cabinet
    // nodes in list order whatever order their folders arrive in.
    TreeNodeHandle NodeBefore(int position) const;

    // Forgets every entry's node (the tree was cleared).
    void ClearNodes();

private:
    std::vector<CCabinetEntry> m_entries;
};
