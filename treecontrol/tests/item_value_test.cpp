/*
 * Checks how a tree item's value packs a node kind and an index. The kind sits in the top bits and
 * the index in the low 24 bits, so Cabinet with index 100 gives 0x10000064. For each packed value,
 * the table-driven test checks both unpacking directions and that only its own kind of the six is
 * reported. Indexes of 2^24 or more, and negative ones, are refused.
 */
#include "item_value.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ItemCase {
    NodeKind kind;
    std::int64_t index;
    ItemValue value;
};

void PrintTo(const ItemCase& c, std::ostream* out) {
    *out << "kind " << static_cast<int>(c.kind) << " index " << c.index;
}

class ItemValueTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemValueTest, PacksKindAndIndexAndTestsTheKindRange) {
    const ItemCase& c = GetParam();
    const ItemValue value = MakeItemValue(c.kind, c.index);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(ItemKind(value), c.kind);
    EXPECT_EQ(ItemIndex(value), c.index);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(IsItemKind(value, static_cast<NodeKind>(k)), static_cast<NodeKind>(k) == c.kind)
            << "kind " << k;
    }
    // 0x4FFFFFFF still counts as Document although its bits 24 to 27 are set, and 0x50000000 does
    // not. The kind test therefore checks the whole value range from 0x40000000 up to 0x50000000,
    // not a single field.
    EXPECT_FALSE(IsItemKind(0x50000000u, NodeKind::Document));
    EXPECT_TRUE(IsItemKind(0x4FFFFFFFu, NodeKind::Document));
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, ItemValueTest,
    ::testing::Values(ItemCase{NodeKind::Cabinet, 100, 0x10000064u},
                      ItemCase{NodeKind::Folder, 0, 0x20000000u},
                      ItemCase{NodeKind::DocumentType, 42, 0x3000002Au},
                      ItemCase{NodeKind::Document, 5, 0x40000005u},
                      ItemCase{NodeKind::Document, 0xFFFFFF, 0x40FFFFFFu},
                      ItemCase{NodeKind::DeferredFolder, 0, 0x50000000u},
                      ItemCase{NodeKind::DeferredFile, 0, 0x60000000u}));

TEST(ItemValue, RefusesIndexesOutsideTheLow24Bits) {
    EXPECT_THROW(MakeItemValue(NodeKind::Folder, kItemIndexLimit), std::out_of_range);
    EXPECT_THROW(MakeItemValue(NodeKind::Folder, -1), std::out_of_range);
    // 16777215 is 2^24 - 1, the largest index that fits.
    EXPECT_FALSE(FitsItemIndex(16777216));
    EXPECT_TRUE(FitsItemIndex(16777215));
}

}  // namespace
