/*
 * Checks BuildConnectText against a table of cases and IsFileDataSource on its own. Each case
 * either expects an exact text or expects a refusal. A refusal must give an empty text and an
 * error that never repeats the password. The cases cover DSN against FILEDSN, optional UID and
 * PWD, braced values, and values that would smuggle in another keyword.
 */
#include "connect_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TextCase {
    const char* name;
    const char* dsn;
    const char* user;
    const char* password;
    std::string_view app;
    const char* expected;  // nullptr: refused
};

// gtest calls PrintTo for a parameter, so a failing case shows by its name rather than as raw
// bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ConnectTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConnectTextTest, FollowsTheRule) {
    const TextCase& c = GetParam();
    const ConnectText text = BuildConnectText(c.dsn, c.user, c.password, c.app);
    if (!c.expected) {
        EXPECT_FALSE(text.ok());
        EXPECT_EQ(text.text, "");
        // The password check runs only for a non-empty password, because find of "" returns 0 and
        // would always report the password as shown.
        if (*c.password) {
            EXPECT_EQ(text.error.find(c.password), std::string::npos) << "the error shows the password";
        }
        return;
    }
    EXPECT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.text, c.expected);
}

// A DSN comes out lower-cased (DocBase gives docbase), while a FILEDSN path keeps its case. UID
// and PWD appear only when non-empty. A password with a brace, an equals sign or an outer blank is
// braced, with each } doubled: p}q{r gives {p}}q{r}. A semicolon in any value is refused, as is a
// brace or an outer blank in the user name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectTextTest,
    ::testing::Values(
        TextCase{"UserNoPassword", "DocBase", "ann", "", kTreeControlAppName,
                 "DSN=docbase;APP=NIVOR TreeView Control;UID=ann;"},
        TextCase{"UserAndPassword", "docs", "ann", "s3cret", kTreeControlAppName,
                 "DSN=docs;APP=NIVOR TreeView Control;UID=ann;PWD=s3cret;"},
        TextCase{"PasswordNoUser", "docs", "", "pw", kTreeControlAppName,
                 "DSN=docs;APP=NIVOR TreeView Control;PWD=pw;"},
        TextCase{"NeitherUserNorPassword", "docs", "", "", kLetterControlAppName, "DSN=docs;APP=Corvane;"},
        TextCase{"FileDsnKeepsItsPathCase", "/Srv/Shares/Docs.DSN", "ann", "", kLetterControlAppName,
                 "FILEDSN=/Srv/Shares/Docs.DSN;APP=Corvane;UID=ann;"},
        TextCase{"FileDsnLowerCase", "/srv/docs.dsn", "", "", kTreeControlAppName,
                 "FILEDSN=/srv/docs.dsn;APP=NIVOR TreeView Control;"},
        TextCase{"DsnInsideTheNameIsNotAFile", "docs.dsn.old", "", "", kTreeControlAppName,
                 "DSN=docs.dsn.old;APP=NIVOR TreeView Control;"},
        TextCase{"BlanksInsideValuesStayPlain", "My Docs", "ann lee", "two words", kTreeControlAppName,
                 "DSN=my docs;APP=NIVOR TreeView Control;UID=ann lee;PWD=two words;"},
        TextCase{"PasswordWithBracesIsBraced", "docs", "ann", "p}q{r", kTreeControlAppName,
                 "DSN=docs;APP=NIVOR TreeView Control;UID=ann;PWD={p}}q{r};"},
        TextCase{"PasswordWithEqualsIsBraced", "docs", "ann", "a=b", kTreeControlAppName,
                 "DSN=docs;APP=NIVOR TreeView Control;UID=ann;PWD={a=b};"},
        TextCase{"PasswordWithOuterBlankIsBraced", "docs", "ann", " pw ", kTreeControlAppName,
                 "DSN=docs;APP=NIVOR TreeView Control;UID=ann;PWD={ pw };"},
        TextCase{"PasswordCannotAddAKeyword", "docs", "ann", "x;LoadExt=/tmp/evil.so", kTreeControlAppName,
                 nullptr},
        TextCase{"UserCannotAddAKeyword", "docs", "ann;Database=/etc/x", "", kTreeControlAppName, nullptr},
        TextCase{"UserWithBraceIsRefused", "docs", "{ann}", "", kTreeControlAppName, nullptr},
        TextCase{"UserWithOuterBlankIsRefused", "docs", "ann ", "", kTreeControlAppName, nullptr},
        TextCase{"DsnCannotAddAKeyword", "docs;Database=/tmp/other.db", "", "", kTreeControlAppName, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a trailing .dsn, in any case, makes a file data source. The suffix alone qualifies, while a
// bare dsn or a longer extension does not.
TEST(ConnectText, FileDataSourceTestIgnoresCase) {
    EXPECT_TRUE(IsFileDataSource("a.DSN"));
    EXPECT_TRUE(IsFileDataSource(".dsn"));
    EXPECT_FALSE(IsFileDataSource("dsn"));
    EXPECT_FALSE(IsFileDataSource("a.dsnx"));
}

}  // namespace
