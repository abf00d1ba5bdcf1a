/*
 * Builds the ODBC connection text for a data source, user, password and application name. It first
 * refuses any data source, user or password that could add a keyword. It then writes the keys in a
 * fixed order and braces only the password, because the data source and user name are also read by
 * drivers that take no braces.
 */
#include "odbctext/odbc_connect_text.h"

#include <cctype>

#include "text_case.h"

namespace odbctext {
namespace {

bool Holds(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

// std::isspace takes more characters than kBlanks. An empty text has no outer blank.
bool HasOuterBlank(std::string_view text) {
    return !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                             std::isspace(static_cast<unsigned char>(text.back())));
}

// The text is empty and the error non-empty, so ok() is false.
ConnectText Refused(std::string why) { return ConnectText{"", std::move(why)}; }

}  // namespace

bool NeedsBraces(std::string_view value) { return Holds(value, "{}=") || HasOuterBlank(value); }

// Only '}' is doubled, so p}q{r is written as {p}}q{r}.
std::string BracedValue(std::string_view value) {
    if (!NeedsBraces(value)) return std::string(value);
    std::string out = "{";
    for (char c : value) {
        out.push_back(c);
        if (c == '}') out.push_back('}');
    }
    out.push_back('}');
    return out;
}

// This is stricter than NeedsBraces because it also refuses ';'.
bool IsPlainValue(std::string_view value) { return !Holds(value, ";{}=") && !HasOuterBlank(value); }

bool IsFileDataSource(std::string_view dataSource) {
    const std::string lower = Lower(dataSource);
    // ".dsn" alone counts, since its size is exactly 4.
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".dsn") == 0;
}

ConnectText BuildConnectText(std::string_view dataSource, std::string_view user, std::string_view password,
                             std::string_view appName) {
    // Outer blanks are allowed here, so "My Docs" passes and is written as "my docs".
    if (Holds(dataSource, ";{}=")) {
        return Refused("The data source name holds a character (; { } =) that a connection text cannot carry.");
    }
    // The user name is written unbraced, so it must already be plain.
    if (!IsPlainValue(user)) {
        return Refused("The user name holds a character (; { } = or an outer blank) that a connection text cannot carry.");
    }
    // Only ';' refuses a password; other special characters are braced below. Each message is
    // fixed text and never quotes the value.
    if (Holds(password, ";")) {
        return Refused("The password holds a ';', which a connection text cannot carry safely.");
    }
    std::string text;
    // The driver manager finds data sources by name in any case; a file DSN is a path and keeps
    // its case on this file system.
    if (IsFileDataSource(dataSource)) {
        text = "FILEDSN=";
        text.append(dataSource);
    } else {
        text = "DSN=" + Lower(dataSource);
    }
    text += ";APP=";
    text.append(appName);
    text += ";";
    // UID is left out when the user is empty; PWD below follows the same rule.
    if (!user.empty()) {
        text += "UID=";
        text.append(user);
        text += ";";
    }
    if (!password.empty()) {
        text += "PWD=" + BracedValue(password) + ";";
    }
    return ConnectText{std::move(text), ""};
}

}  // namespace odbctext
