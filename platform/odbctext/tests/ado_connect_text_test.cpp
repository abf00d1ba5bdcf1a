// The data-access objects' connection string as the letter merge writes it, and its reader.
#include "odbctext/ado_connect_text.h"

#include <gtest/gtest.h>

#include <string>

#include "odbctext/odbc_connect_text.h"

namespace odbctext {
namespace {

ConnectionProperties Read(const std::string& text) {
    const ReadProperties read = ReadConnectionProperties(text);
    EXPECT_TRUE(read.ok()) << read.error;
    return read.properties;
}

TEST(AdoConnectText, QuotesWhatWouldAddAKeyword) {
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
TEST(AdoConnectText, ReadsBackAsBuilt) {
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
        const ConnectionProperties p = Read(BuildAdoConnectText(c.dsn, c.user, c.password));
        EXPECT_EQ(p.data_source.empty() ? p.file_dsn : p.data_source, c.dsn);
        EXPECT_EQ(p.user_id, c.user);
        EXPECT_EQ(p.password, c.password);
    }
}

// The connection text the merge writes reads back as the same values, whatever they hold.
TEST(AdoConnectText, ValuesComeBackWhole) {
    const char* values[][3] = {
        {"docs", "ann", "pw"},
        {"a;b", "x;DSN=other", "p;Database=/tmp/x"},
        {"Main.DSN", "say \"hi\"", "\" quoted \""},
        {"", "", ""},
        {" padded ", "tab\t", "=;{}"},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(std::string(v[0]) + "|" + v[1] + "|" + v[2]);
        const ConnectionProperties p = Read(BuildAdoConnectText(v[0], v[1], v[2]));
        EXPECT_EQ(IsFileDataSource(v[0]) ? p.file_dsn : p.data_source, v[0]);
        EXPECT_EQ(p.user_id, v[1]);
        EXPECT_EQ(p.password, v[2]);
        EXPECT_EQ(Read(BuildAdoConnectText(v[0], v[1], v[2], false)).password, "");
    }
}

}  // namespace
}  // namespace odbctext
