// Column lists and the macro's connection text.
#include <gtest/gtest.h>

#include <vector>

#include "ado/connection_string.h"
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

// The data-access layer reads back exactly the values the text was built from: a user name or
// password never moves the connection to another data source.
TEST(CvnwordMergeTexts, AdoConnectTextReadsBackAsBuilt) {
    const struct {
        const char* dsn;
        const char* user;
        const char* password;
    } cases[] = {
        {"Docs", "'", "';Data Source=evil"},
        {"Docs", "'ann'", "pw"},
        {"'Docs", "ann", "'pw"},
        {"Docs", "ann", "\"quoted\""},
        {"C:\\Base.DSN", "'", "';FILEDSN=evil.dsn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dsn) + " | " + c.user);
        const ado::ConnectionProperties p = ado::ParseConnectionString(BuildAdoConnectText(c.dsn, c.user, c.password));
        EXPECT_EQ(p.data_source.empty() ? p.file_dsn : p.data_source, c.dsn);
        EXPECT_EQ(p.user_id, c.user);
        EXPECT_EQ(p.password, c.password);
    }
}

TEST(CvnwordMergeTexts, TrimmedValue) {
    EXPECT_EQ(TrimmedValue("  Main St. 1 \t\r\n"), "Main St. 1");
    EXPECT_EQ(TrimmedValue(" \n"), "");
}

}  // namespace
