/*
 * Tests the parts that tree entries are built from. These are the compact entry text, folder
 * entries made from row strings, and the clamping decimal parser. Also tested is the entry array,
 * whose objects keep their addresses as it grows. Append writes each object's position into its
 * index field. ReleaseObjects frees the folders of one cabinet, or everything when given -1,
 * leaving null slots. Store refills a null slot or adds one entry at the end.
 */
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

// Texts of up to seven bytes stay in the object, longer ones get a block: both must keep every
// byte (a zero byte too) through copies, moves and assignment from themselves.
TEST(EntryText, KeepsEveryByteInBothForms) {
    // The seven- and eight-byte texts sit on either side of the in-object limit, and the texts
    // holding a zero byte check that the stored length, not a terminator, marks the end.
    const std::string texts[] = {"", "a", "F000123", "F0001234", std::string("a\0b", 3),
                                 std::string("1234567\0", 8), "Folder number 12345", std::string(70000, 'x')};
    for (const std::string& text : texts) {
        CEntryText entry(text);
        EXPECT_EQ(entry.size(), text.size());
        EXPECT_TRUE(entry == text) << text.size();
        EXPECT_EQ(entry.empty(), text.empty());
        CEntryText copy = entry;
        CEntryText moved = std::move(copy);
        EXPECT_TRUE(moved == text);
        EXPECT_TRUE(copy.empty()) << "a moved-from text is empty";
        const CEntryText& same = moved;
        moved = same;
        // The source view points into the target's own bytes, and the assignment must still read
        // them intact; "F0001234" becomes "1234" here.
        moved = moved.View().substr(moved.size() / 2);  // its own bytes
        EXPECT_TRUE(moved == text.substr(text.size() / 2)) << text.size();
        EXPECT_EQ(std::string(entry), text);
        for (const std::string& other : texts) {
            entry = other;
            EXPECT_TRUE(entry == other) << text.size() << " then " << other.size();
        }
    }
}

// One row of folder input strings and the cabinet id and child flag the entry must end up with.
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

// Only the exact text "1" means no children, so "0", "", "yes" and padded ones all give
// hasChildren 1. The cabinet is read as a leading number: "  12abc" gives 12, "x7" and "" give 0.
INSTANTIATE_TEST_SUITE_P(Rows, FolderRowTest,
                         ::testing::Values(RowCase{"4", "1", 4, 0}, RowCase{"4", "0", 4, 1},
                                           RowCase{"4", "", 4, 1}, RowCase{"4", "yes", 4, 1},
                                           RowCase{"4", " 1", 4, 1}, RowCase{"4", "1 ", 4, 1},
                                           RowCase{"  12abc", "1", 12, 0},
                                           RowCase{"", "1", 0, 0}, RowCase{"x7", "1", 0, 0},
                                           RowCase{"-3", "1", -3, 0}));

// Values beyond int range stop at INT_MAX or INT_MIN instead of wrapping, while leading whitespace
// and a plus sign are accepted and the exact limits pass through unchanged.
TEST(DecimalText, ClampsInsteadOfWrapping) {
    EXPECT_EQ(DecimalTextToInt("99999999999999999999"), INT_MAX);
    EXPECT_EQ(DecimalTextToInt("-99999999999999999999"), INT_MIN);
    EXPECT_EQ(DecimalTextToInt("\t+15"), 15);
    EXPECT_EQ(DecimalTextToInt("2147483647"), INT_MAX);
    EXPECT_EQ(DecimalTextToInt("-2147483648"), INT_MIN);
}

// MakeFolderEntry takes the cabinet as text, so the numeric cabinet id is set afterwards.
std::unique_ptr<CTreeEntry> Folder(int cabinetId, const char* code) {
    auto entry = std::make_unique<CTreeEntry>(MakeFolderEntry("0", code, code, "0"));
    entry->cabinetId = cabinetId;
    return entry;
}

// The window thread reads objects while later rows are appended: an append never moves one.
TEST(TreeEntryArray, ObjectsStayWhereTheyAreWhileTheArrayGrows) {
    CTreeEntryArray folders;
    folders.Append(Folder(1, "first"));
    const CTreeEntry* first = folders.At(0);
    // The array grows by twenty thousand appends here, and the first object's address must stay
    // the same throughout.
    for (int i = 1; i < 20000; ++i) folders.Append(MakeFolderEntry("2", "F" + std::to_string(i), "Folder", "0"));
    EXPECT_EQ(folders.At(0), first);
    EXPECT_EQ(first->code, "first");
    EXPECT_EQ(folders.At(19999)->code, "F19999");
    EXPECT_EQ(folders.At(19999)->index, 19999);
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

    // Cabinet 3 owns folders b and d; they leave null slots in place, so later positions keep
    // their numbers, while the documents array keeps its entry.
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
    // Store takes only a null slot or the position just past the end: slot 9 of four entries is
    // refused, slot 4 extends the array to five.
    EXPECT_FALSE(folders.Store(9, Folder(3, "g")));
    EXPECT_TRUE(folders.Store(4, Folder(3, "h")));
    EXPECT_EQ(folders.Size(), 5);
    // With slot 1 filled again, the first remaining null slot is 3, left empty by the release.
    EXPECT_EQ(folders.FirstFreeSlot(), 3);
}

TEST(TreeEntryArray, ReleaseOfAllEmptiesBothArrays) {
    CTreeEntryArray folders, documents;
    // Releasing everything from empty arrays simply leaves them empty.
    ReleaseObjects(folders, documents, -1);
    EXPECT_EQ(folders.Size(), 0);

    folders.Append(Folder(1, "a"));
    documents.Append(Folder(0, "doc"));
    ReleaseObjects(folders, documents, -1);
    EXPECT_EQ(folders.Size(), 0);
    EXPECT_EQ(documents.Size(), 0);
}

}  // namespace
