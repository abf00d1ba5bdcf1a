// Where a document node goes among its siblings: before the first sibling whose date key is
// smaller (byte-wise), else last. Inserting by that rule keeps the keys in non-increasing order
// with equal keys in insertion order, so the node to insert after is the new entry's
// predecessor in a set ordered that way; a walk over the siblings would make a large document
// type cost n squared comparisons.
#pragma once

#include <cstdint>
#include <set>
#include <string>

class CDateKeyOrder {
public:
    // Forgets the siblings (a new parent begins).
    void Clear();

    // Notes a new sibling with this key and returns the node it goes after: 0 when it goes
    // first. NodePlaced then names the new node; 0 there (the insertion failed) forgets it.
    std::uint32_t Place(std::string key);
    void NodePlaced(std::uint32_t node);

    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string key;
        std::uint64_t sequence;
        mutable std::uint32_t node;
    };
    struct NewestFirst {
        bool operator()(const Entry& a, const Entry& b) const {
            const int order = a.key.compare(b.key);
            return order != 0 ? order > 0 : a.sequence < b.sequence;
        }
    };
    std::set<Entry, NewestFirst> m_entries;
    std::uint64_t m_nextSequence = 0;
    std::set<Entry, NewestFirst>::iterator m_last = m_entries.end();
};
