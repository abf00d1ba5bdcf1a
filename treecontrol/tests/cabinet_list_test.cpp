#include "cabinet_list.h"

#include <gtest/gtest.h>

namespace {

CCabinetList ListOf(std::initializer_list<int> ids) {
    CCabinetList list;
    for (int id : ids) {
        CCabinetEntry entry;
        entry.id = id;
        entry.description = "Cabinet " + std::to_string(id);
        list.Append(entry);
    }
    return list;
}

TEST(CabinetList, NewNodesKeepListOrderWhateverOrderFoldersArriveIn) {
    CCabinetList list = ListOf({1, 2, 3});
    EXPECT_FALSE(list.AnyHasNode());

    // Rows for cabinet 3 arrive first: nothing before it has a node, so it goes first.
    EXPECT_EQ(list.NodeBefore(list.FindFirst(3)), 0u);
    list.At(2).node = 0x33;
    EXPECT_TRUE(list.AnyHasNode());

    // Cabinet 1 comes next: still nothing before it, so it goes first, before cabinet 3.
    EXPECT_EQ(list.NodeBefore(list.FindFirst(1)), 0u);
    list.At(0).node = 0x11;

    // Cabinet 2 would go after cabinet 1's node.
    EXPECT_EQ(list.NodeBefore(list.FindFirst(2)), 0x11u);

    list.ClearNodes();
    EXPECT_FALSE(list.AnyHasNode());
}

TEST(CabinetList, FindsTheFirstEntryOfAnId) {
    CCabinetList list = ListOf({5, 8, 5});
    EXPECT_EQ(list.FindFirst(5), 0);
    EXPECT_EQ(list.FindFirst(8), 1);
    EXPECT_EQ(list.FindFirst(9), -1);
    EXPECT_EQ(CCabinetList().FindFirst(1), -1);
}

TEST(CabinetList, OnlyOrdinaryCabinetsGetFolderNodes) {
    EXPECT_TRUE(CabinetGetsFolderNodes(1));
    EXPECT_TRUE(CabinetGetsFolderNodes(8));
    EXPECT_FALSE(CabinetGetsFolderNodes(9));
    EXPECT_TRUE(CabinetGetsFolderNodes(10));
    EXPECT_TRUE(CabinetGetsFolderNodes(99));
    EXPECT_FALSE(CabinetGetsFolderNodes(100));
    EXPECT_FALSE(CabinetGetsFolderNodes(150));
}

}  // namespace
