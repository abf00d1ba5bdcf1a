// An object array of the tree control: owns its CTreeEntry objects; a node names an object by
// its position, so positions never move. A released slot stays empty until it is reused. The
// objects live in the array's own blocks, not one allocation each (a fill keeps one for every
// folder row), and never move while the array holds them.
// Used on the window thread only: the folder loader hands its rows over in batches and never
// touches the array.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "tree_entry.h"

class CTreeEntryArray {
public:
    CTreeEntryArray() = default;
    CTreeEntryArray(const CTreeEntryArray&) = delete;
    CTreeEntryArray& operator=(const CTreeEntryArray&) = delete;

    int Size() const { return static_cast<int>(m_entries.size()); }

    // The object at a position; null for an empty slot or a position outside the array.
    CTreeEntry* At(int position) const;

    // Appends and returns the new position, which also becomes the object's index.
    int Append(std::unique_ptr<CTreeEntry> entry);
    int Append(CTreeEntry&& entry);

    // Puts an object into an empty slot, or appends it when position is Size(); its index
    // becomes the position. Returns false, and deletes the object, when the slot is taken or
    // the position lies outside the array.
    bool Store(int position, std::unique_ptr<CTreeEntry> entry);

    // First empty slot, -1 when there is none.
    int FirstFreeSlot() const;

    // Deletes every object and empties the array.
    void ReleaseAll();

    // Deletes the objects of one cabinet and leaves their slots empty.
    void ReleaseCabinet(int cabinetId);

    void Reserve(int count) { m_taken.reserve(static_cast<std::size_t>(count)); }

private:
    std::deque<CTreeEntry> m_entries;  // a deque never moves its elements when it grows
    std::vector<bool> m_taken;         // per slot: it holds an object
};

// The control's ReleaseObjects: key -1 deletes every folder and document object and empties both
// arrays; any other key deletes the folder objects of that cabinet, leaving empty slots, and
// keeps every document object.
void ReleaseObjects(CTreeEntryArray& folders, CTreeEntryArray& documents, int key);
