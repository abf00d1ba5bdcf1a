// The controls' ODBC connection text: values never add keywords.
#include "odbctext/odbc_connect_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace odbctext {
namespace {

// These application names go into APP= as they are, so they must appear unchanged in the expected
// texts.
constexpr std::string_view kTreeApp = "NIVOR TreeView Control";
constexpr std::string_view kLetterApp = "Corvane";

// Each row is one case. Its name is used both as the generated test name and as what a failure
// prints.
struct TextCase {
    const char* name;
    const char* dsn;
    const char* user;
    const char* password;
    std::string_view app;
    const char* expected;  // nullptr: refused
};

// Because this is found by argument-dependent lookup, gtest prints the case name rather than the
// struct's bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ConnectTextTest : public ::testing::TestWithParam<TextCase> {};

// A refused case must give ok() false, an empty text and an error without the password. An
// accepted case must give exactly the expected text.
TEST_P(ConnectTextTest, FollowsTheRule) {
    const TextCase& c = GetParam();
    const ConnectText text = BuildConnectText(c.dsn, c.user, c.password, c.app);
    if (!c.expected) {
        EXPECT_FALSE(text.ok());
        EXPECT_EQ(text.text, "");
        // An empty password is skipped, since find("") always returns 0.
        if (*c.password) {
            EXPECT_EQ(text.error.find(c.password), std::string::npos) << "the error shows the password";
        }
        return;
    }
    EXPECT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.text, c.expected);
}

// Each case is named by the lambda from its name field, so names must stay unique and made only of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectTextTest,
    ::testing::Values(
        TextCase{"UserNoPassword", "DocBase", "ann", "", kTreeApp,
                 "DSN=docbase;APP=NIVOR TreeView Control;UID=ann;"},
        TextCase{"UserAndPassword", "docs", "ann", "s3cret", kTreeApp,
                 "DSN=docs;APP=NIVOR TreeView Control;UID=ann;PWD=s3cret;"},
        TextCase{"PasswordNoUser", "docs", "", "pw", kTreeApp,
                 "DSN=docs;APP=NIVOR TreeView Control;PWD=pw;"},
        TextCase{"NeitherUserNorPassword", "docs", "", "", kLetterApp, "DSN=docs;APP=Corvane;"},
        TextCase{"FileDsnKeepsItsPathCase", "/Srv/Shares/Docs.DSN", "ann", "", kLetterApp,
                 "FILEDSN=/Srv/Shares/Docs.DSN;APP=Corvane;UID=ann;"},
        TextCase{"FileDsnLowerCase", "/srv/docs.dsn", "", "", kTreeApp,
                 "FILEDSN=/srv/docs.dsn;APP=NIVOR TreeView Control;"},
        TextCase{"DsnInsideTheNameIsNotAFile", "docs.dsn.old", "", "", kTreeApp,
                 "DSN=docs.dsn.old;APP=NIVOR TreeView Control;"},
        TextCase{"BlanksInsideValuesStayPlain", "My Docs", "ann lee", "two words", kTreeApp,
                 "DSN=my docs;APP=NIVOR TreeView Control;UID=ann lee;PWD=two words;"},
        TextCase{"PasswordWithBracesIsBraced", "docs", "ann", "p}q{r", kTreeApp,
                 "DSN=docs;APP=NIVOR TreeView Control;UID=ann;PWD={p}}q{r};"},
        TextCase{"PasswordWithEqualsIsBraced", "docs", "ann", "a=b", kTreeApp,
                 "DSN=docs;APP=NIVOR TreeView Control;UID=ann;PWD={a=b};"},
        TextCase{"PasswordWithOuterBlankIsBraced", "docs", "ann", " pw ", kTreeApp,
                 "DSN=docs;APP=NIVOR TreeView Control;UID=ann;PWD={ pw };"},
        TextCase{"PasswordCannotAddAKeyword", "docs", "ann", "x;LoadExt=/tmp/evil.so", kTreeApp,
                 nullptr},
        TextCase{"UserCannotAddAKeyword", "docs", "ann;Database=/etc/x", "", kTreeApp, nullptr},
        TextCase{"UserWithBraceIsRefused", "docs", "{ann}", "", kTreeApp, nullptr},
        TextCase{"UserWithOuterBlankIsRefused", "docs", "ann ", "", kTreeApp, nullptr},
        TextCase{"DsnCannotAddAKeyword", "docs;Database=/tmp/other.db", "", "", kTreeApp, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ".dsn" on its own is a file name. "dsn" is too short, and "a.dsnx" does not end in ".dsn".
TEST(ConnectText, FileDataSourceTestIgnoresCase) {
    EXPECT_TRUE(IsFileDataSource("a.DSN"));
    EXPECT_TRUE(IsFileDataSource(".dsn"));
    EXPECT_FALSE(IsFileDataSource("dsn"));
    EXPECT_FALSE(IsFileDataSource("a.dsnx"));
}

}  // namespace
}  // namespace odbctext
