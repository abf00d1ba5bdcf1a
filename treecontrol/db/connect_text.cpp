/*
 * Builds an ODBC connection text from host values after the Holds and HasOuterBlank checks refuse
 * anything that could add or split a keyword; Braced and Lower shape the values that pass.
 */
#include "connect_text.h"

#include <cctype>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool Holds(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

bool HasOuterBlank(std::string_view text) {
    return !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                             std::isspace(static_cast<unsigned char>(text.back())));
}

// Doubling '}' keeps a value such as a}b from closing the brace early: it becomes {a}}b}.
std::string Braced(std::string_view value) {
    std::string out = "{";
    for (char c : value) {
        out.push_back(c);
        if (c == '}') out.push_back('}');
    }
    out.push_back('}');
    return out;
}

// A refusal has empty text and a non-empty reason, which ok() tests.
ConnectText Refused(std::string why) { return ConnectText{"", std::move(why)}; }

}  // namespace

bool IsFileDataSource(std::string_view dataSource) {
    const std::string lower = Lower(dataSource);
    // Compared on the lower-cased copy, so "Sales.DSN" counts; names shorter than four bytes never
    // do.
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".dsn") == 0;
}

ConnectText BuildConnectText(std::string_view dataSource, std::string_view user,
                             std::string_view password, std::string_view appName) {
    if (Holds(dataSource, ";{}=")) {
        return Refused("The data source name holds a character (; { } =) that a connection text cannot carry.");
    }
    if (Holds(user, ";{}=") || HasOuterBlank(user)) {
        return Refused("The user name holds a character (; { } = or an outer blank) that a connection text cannot carry.");
    }
    // A password may hold braces or '=' because it is braced below, but ';' is refused outright.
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
    if (!user.empty()) {
        text += "UID=";
        text.append(user);
        text += ";";
    }
    if (!password.empty()) {
        text += "PWD=";
        // Only passwords that need it are braced: "p=1" is written as {p=1}, a plain one as it is.
        text += Holds(password, "{}=") || HasOuterBlank(password) ? Braced(password) : std::string(password);
        text += ";";
    }
    return ConnectText{std::move(text), ""};
}
