// The 32-bit value every node of the document tree carries: kind in the top 4 bits, index in the
// low 24 (a cabinet id, a document type id, or a position in an object array).
#pragma once

#include <cstdint>
#include <stdexcept>

enum class NodeKind : std::uint32_t {
    None = 0,
    Cabinet = 1,
    Folder = 2,
    DocumentType = 3,
    Document = 4,
    DeferredFolder = 5,
    DeferredFile = 6,
};

using ItemValue = std::uint32_t;

// Ids and array positions must stay below this to fit the 24 index bits.
inline constexpr std::int64_t kItemIndexLimit = 0x1000000;

constexpr bool FitsItemIndex(std::int64_t index) { return index >= 0 && index < kItemIndexLimit; }

// Throws std::out_of_range for an index outside the 24 bits, so a too large id never turns
// silently into another node's value.
constexpr ItemValue MakeItemValue(NodeKind kind, std::int64_t index) {
    if (!FitsItemIndex(index)) throw std::out_of_range("tree item index out of range");
    return (static_cast<ItemValue>(kind) << 28) | static_cast<ItemValue>(index);
}

constexpr NodeKind ItemKind(ItemValue value) { return static_cast<NodeKind>(value >> 28); }

constexpr int ItemIndex(ItemValue value) { return static_cast<int>(value & 0xFFFFFFu); }

// The kind test the tree uses everywhere: the value lies in the kind's range.
constexpr bool IsItemKind(ItemValue value, NodeKind kind) {
    const ItemValue low = static_cast<ItemValue>(kind) << 28;
    return value >= low && value - low < 0x10000000u;
}
