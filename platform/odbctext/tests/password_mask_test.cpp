// Passwords out of stored connection texts and out of log lines.
#include "odbctext/password_mask.h"

#include <gtest/gtest.h>

#include <utility>

namespace odbctext {
namespace {

// A log line loses every password value, however a reader of the text it quotes would split it.
TEST(LogTextWithoutPasswords, CutsEveryPasswordValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"DSN=a;UID=u;PWD=x;", "DSN=a;UID=u;PWD=;"},
        {"DSN=a;pwd=x", "DSN=a;pwd="},
        {"PWD={x;y}}z};APP=b;", "PWD=;APP=b;"},
        {"password=abc;Password=def;", "password=;Password=;"},
        {"OLDPWD=keep;", "OLDPWD=keep;"},
        {"no secrets here", "no secrets here"},
        {"PWD={unterminated", "PWD="},
        // a key inside free text, after a blank or a quote
        {"Open failed: PWD=x", "Open failed: PWD="},
        {"Open failed: 'Password=x;y' DSN=a", "Open failed: 'Password=;y' DSN=a"},
        {"Open failed:\r\n pwd = s3cret", "Open failed:\r\n pwd ="},
        // the data-access objects' quoted value, whole
        {"Connect database: User ID=u;Password=\"a;b\";APP=x", "Connect database: User ID=u;Password=;APP=x"},
        {"User ID=u;Password='s3''cr;et'", "User ID=u;Password="},
        // blanks around the key
        {"User ID=u; Password = s3cret ;APP=x", "User ID=u; Password =;APP=x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(LogTextWithoutPasswords(in), out) << in;
}

// A stored text keeps all that no reader takes for a password; free text is not a connection
// text, so a key inside it stays.
TEST(WithoutPasswords, KeepsWhatNoReaderTakesForAPassword) {
    const struct {
        const char* text;
        const char* stored;
        bool is_connection_text;
    } cases[] = {
        {"Data Source=main;User ID=ann;Password=s3cret", "Data Source=main;User ID=ann;Password=", true},
        {"DSN='sru;APP=x;UID=p;PWD={ s3cret{};", "DSN='sru;APP=x;UID=p;PWD=;", true},
        {"Open failed: PWD=x", "Open failed: PWD=x", true},
        {"UPDATE t SET title = 'a;b' WHERE id = 1", "UPDATE t SET title = 'a;b' WHERE id = 1", true},
        {"plain secret", "plain secret", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const MaskedText masked = WithoutPasswords(c.text);
        EXPECT_EQ(masked.text, c.stored);
        EXPECT_EQ(masked.is_connection_text, c.is_connection_text);
    }
}

}  // namespace
}  // namespace odbctext
