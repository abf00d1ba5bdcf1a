#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "decimal_text.h"
#include "tree_entry.h"
#include "tree_entry_array.h"

namespace {

TEST(TreeEntry, NewEntryHasEmptyTexts) {
    CTreeEntry entry;
    EXPECT_EQ(entry.code, "");
    EXPECT_EQ(entry.label, "");
    EXPECT_EQ(entry.tooltip, "");
}

struct RowCase {
    const char* cabinet;
    const char* noChildren;
    int cabinetId;
    int hasChildren;
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << "cabinet '" << c.cabinet << "' no-children '" << c.noChildren << "'";
}

class FolderRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(FolderRowTest, FollowsTheRowContract) {
    const RowCase& c = GetParam();
    CTreeEntry entry = MakeFolderEntry(c.cabinet, "F-1", "Folder one", c.noChildren);
    EXPECT_EQ(entry.cabinetId, c.cabinetId);
    EXPECT_EQ(entry.hasChildren, c.hasChildren);
    EXPECT_EQ(entry.code, "F-1");
    EXPECT_EQ(entry.label, "Folder one");
    EXPECT_EQ(entry.tooltip, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, FolderRowTest,
                         ::testing::Values(RowCase{"4", "1", 4, 0}, RowCase{"4", "0", 4, 1},
                                           RowCase{"4", "", 4, 1}, RowCase{"4", "yes", 4, 1},
                                           RowCase{"4", " 1", 4, 1}, RowCase{"4", "1 ", 4, 1},
                                           RowCase{"  12abc", "1", 12, 0},
                                           RowCase{"", "1", 0, 0}, RowCase{"x7", "1", 0, 0},
                                           RowCase{"-3", "1", -3, 0}));

TEST(DecimalText, ClampsInsteadOfWrapping) {
    EXPECT_EQ(DecimalTextToInt("99999999999999999999"), INT_MAX);
    EXPECT_EQ(DecimalTextToInt("-99999999999999999999"), INT_MIN);
    EXPECT_EQ(DecimalTextToInt("\t+15"), 15);
    EXPECT_EQ(DecimalTextToInt("2147483647"), INT_MAX);
    EXPECT_EQ(DecimalTextToInt("-2147483648"), INT_MIN);
}

std::unique_ptr<CTreeEntry> Folder(int cabinetId, const char* code) {
    auto entry = std::make_unique<CTreeEntry>(MakeFolderEntry("0", code, code, "0"));
    entry->cabinetId = cabinetId;
    return entry;
}

TEST(TreeEntryArray, AppendGivesEachObjectItsPosition) {
    CTreeEntryArray folders;
    EXPECT_EQ(folders.Append(Folder(1, "a")), 0);
    EXPECT_EQ(folders.Append(Folder(1, "b")), 1);
    ASSERT_NE(folders.At(1), nullptr);
    EXPECT_EQ(folders.At(1)->index, 1);
    EXPECT_EQ(folders.At(1)->code, "b");
    EXPECT_EQ(folders.At(2), nullptr);
    EXPECT_EQ(folders.At(-1), nullptr);
}

TEST(TreeEntryArray, ReleaseOfOneCabinetLeavesEmptySlotsThatCanBeReused) {
    CTreeEntryArray folders, documents;
    folders.Append(Folder(1, "a"));
    folders.Append(Folder(3, "b"));
    folders.Append(Folder(2, "c"));
    folders.Append(Folder(3, "d"));
    documents.Append(Folder(3, "doc"));
    EXPECT_EQ(folders.FirstFreeSlot(), -1);

    ReleaseObjects(folders, documents, 3);

    ASSERT_EQ(folders.Size(), 4);
    EXPECT_EQ(folders.At(0)->code, "a");
    EXPECT_EQ(folders.At(1), nullptr);
    EXPECT_EQ(folders.At(2)->code, "c");
    EXPECT_EQ(folders.At(3), nullptr);
    ASSERT_EQ(documents.Size(), 1);
    EXPECT_EQ(documents.At(0)->code, "doc");

    EXPECT_EQ(folders.FirstFreeSlot(), 1);
    EXPECT_TRUE(folders.Store(1, Folder(3, "e")));
    EXPECT_EQ(folders.At(1)->index, 1);
    EXPECT_FALSE(folders.Store(1, Folder(3, "f"))) << "a taken slot is not overwritten";
    EXPECT_EQ(folders.At(1)->code, "e");
    EXPECT_FALSE(folders.Store(9, Folder(3, "g")));
    EXPECT_TRUE(folders.Store(4, Folder(3, "h")));
    EXPECT_EQ(folders.Size(), 5);
    EXPECT_EQ(folders.FirstFreeSlot(), 3);
}

TEST(TreeEntryArray, ReleaseOfAllEmptiesBothArrays) {
    CTreeEntryArray folders, documents;
    ReleaseObjects(folders, documents, -1);
    EXPECT_EQ(folders.Size(), 0);

    folders.Append(Folder(1, "a"));
    documents.Append(Folder(0, "doc"));
    ReleaseObjects(folders, documents, -1);
    EXPECT_EQ(folders.Size(), 0);
    EXPECT_EQ(documents.Size(), 0);
}

}  // namespace
