// Column lists and values of a merge.
#include <gtest/gtest.h>

#include <vector>

#include "merge_texts.h"

namespace {

TEST(CvnwordMergeTexts, SplitColumnList) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"name, street ,city", {"name", "street", "city"}},
        {"  a,,b  ", {"a", "b"}},       // two commas in a row add no name
        {"a, ,b", {"a", "", "b"}},      // a blank between commas is an empty name
        {"a,b,", {"a", "b"}},           // a comma at the end adds nothing
        {",a", {"a"}},
        {"", {}},
        {"   ", {}},
        {"unformatted_file_name", {"unformatted_file_name"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitColumnList(c.text), c.names) << c.text;
}

TEST(CvnwordMergeTexts, TrimmedValue) {
    EXPECT_EQ(TrimmedValue("  Main St. 1 \t\r\n"), "Main St. 1");
    EXPECT_EQ(TrimmedValue(" \n"), "");
}

}  // namespace
