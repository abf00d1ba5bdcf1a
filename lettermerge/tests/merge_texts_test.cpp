// Column lists and the macro's connection text.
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

TEST(CvnwordMergeTexts, AdoConnectText) {
    const struct {
        const char* dsn;
        const char* user;
        const char* password;
        const char* full;
    } cases[] = {
        {"Docs", "ann", "pw", "Provider=MSDASQL.1;Persist Security Info=False;Data Source=Docs;User ID=ann;Password=pw"},
        {"C:\\Base.DSN", "", "", "Provider=MSDASQL.1;Persist Security Info=False;FILEDSN=C:\\Base.DSN;User ID=;Password="},
        // Values never add keywords.
        {"Docs", "ann", "a;b\"c", "Provider=MSDASQL.1;Persist Security Info=False;Data Source=Docs;User ID=ann;Password=\"a;b\"\"c\""},
        {"x;Provider=evil", "ann", " pw", "Provider=MSDASQL.1;Persist Security Info=False;Data Source=\"x;Provider=evil\";User ID=ann;Password=\" pw\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(BuildAdoConnectText(c.dsn, c.user, c.password), c.full);
        const std::string logged = BuildAdoConnectText(c.dsn, c.user, c.password, false);
        EXPECT_EQ(logged.substr(logged.size() - 9), "Password=");
        if (*c.password) {
            EXPECT_EQ(logged.find(c.password), std::string::npos);
        }
    }
}

TEST(CvnwordMergeTexts, TrimmedValue) {
    EXPECT_EQ(TrimmedValue("  Main St. 1 \t\r\n"), "Main St. 1");
    EXPECT_EQ(TrimmedValue(" \n"), "");
}

}  // namespace
