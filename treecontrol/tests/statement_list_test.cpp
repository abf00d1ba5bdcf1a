/*
 * Tests the statement list and the plain text-piece list. SqlInit pads the list with empty entries
 * up to the index and stores "<cabinet>###<sql>" there, while SqlAdd appends to an entry that
 * already exists. Both return 1 and change nothing when the index is out of range.
 * StatementForCabinet compares the whole number before the mark, and StatementText drops
 * everything up to and including the first mark.
 */
#include "statement_list.h"

#include <gtest/gtest.h>

namespace {

TEST(StatementList, InitGrowsTheListAndPrefixesTheCabinet) {
    CStatementList list;
    EXPECT_EQ(list.SqlInit(3, "SELECT 1", 1), 0);
    ASSERT_EQ(list.Size(), 4);
    EXPECT_EQ(list.At(0), "");
    EXPECT_EQ(list.At(1), "");
    EXPECT_EQ(list.At(2), "");
    EXPECT_EQ(list.At(3), "1###SELECT 1");

    // Index 4 is past the last entry, so SqlAdd refuses it instead of growing the list; only
    // SqlInit grows it.
    EXPECT_EQ(list.SqlAdd(4, " x"), 1);
    EXPECT_EQ(list.SqlAdd(3, ", 2"), 0);
    EXPECT_EQ(list.At(3), "1###SELECT 1, 2");

    EXPECT_EQ(list.SqlInit(1, "SELECT 3", 22), 0);
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(list.At(1), "22###SELECT 3");
}

TEST(StatementList, BadIndexesReturnOneAndChangeNothing) {
    CStatementList list;
    list.SqlInit(0, "SELECT 1", 1);
    EXPECT_EQ(list.SqlInit(-1, "x", 1), 1);
    EXPECT_EQ(list.SqlAdd(-1, "x"), 1);
    EXPECT_EQ(list.SqlAdd(1, "x"), 1);
    // Both the element limit itself and the largest int count as out of range, so the list keeps
    // its single entry.
    EXPECT_EQ(list.SqlInit(CTextPieceList::kMaxElements, "x", 1), 1);
    EXPECT_EQ(list.SqlInit(2147483647, "x", 1), 1);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list.At(0), "1###SELECT 1");
}

TEST(StatementList, CabinetStatementMatchesTheWholeId) {
    CStatementList list;
    list.SqlInit(0, "SELECT seventeen", 17);
    list.SqlInit(1, "SELECT seven", 7);
    list.SqlInit(2, "SELECT other seven", 7);
    EXPECT_EQ(list.StatementForCabinet(7), "SELECT seven");
    EXPECT_EQ(list.StatementForCabinet(17), "SELECT seventeen");
    EXPECT_EQ(list.StatementForCabinet(1), std::nullopt);
}

TEST(StatementList, StatementTextIsWhatFollowsTheFirstMark) {
    EXPECT_EQ(StatementText("12###SELECT '###'"), "SELECT '###'");
    EXPECT_EQ(StatementText("3###"), "");
    EXPECT_EQ(StatementText("SELECT 1"), "SELECT 1");
    EXPECT_EQ(StatementText(""), "");
}

TEST(TextPieceList, BuildsElementsWithoutAnyPrefix) {
    CTextPieceList list;
    EXPECT_EQ(list.Init(1, "SELECT a"), 0);
    EXPECT_EQ(list.Add(1, " FROM t"), 0);
    EXPECT_EQ(list.Add(0, "x"), 0);
    EXPECT_EQ(list.Add(2, "x"), 1);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list.At(0), "x");
    EXPECT_EQ(list.At(1), "SELECT a FROM t");
}

}  // namespace
