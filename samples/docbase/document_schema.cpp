/*
 * Turns the schema text compiled into the program into separate SQL statements and runs them in
 * order on an ODBC session. Statements are split on a trailing ';', and whole-line "--" comments
 * are dropped.
 */
#include "document_schema.h"

#include <sstream>

#include "odbc_session.h"

namespace samples::docbase {

std::vector<std::string> document_schema_statements() {
    std::vector<std::string> statements;
    std::istringstream lines(document_schema_text());
    std::string line, current;
    while (std::getline(lines, line)) {
        auto first = line.find_first_not_of(" \t\r");
        // Skips blank lines and lines whose first non-blank characters are "--". A "--" later in a
        // line is kept.
        if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
        auto last = line.find_last_not_of(" \t\r");
        // Trailing blanks are trimmed so that a final ';' is found. back() is safe because the
        // line has a non-blank character.
        line = line.substr(0, last + 1);
        bool ends = line.back() == ';';
        if (ends) line.pop_back();
        // Lines are joined with '\n'. For example, "CREATE TABLE t (", "  id INT", ");" gives
        // "CREATE TABLE t (\n  id INT\n)".
        if (!current.empty()) current += '\n';
        current += line;
        if (ends) {
            statements.push_back(current);
            current.clear();
        }
    }
    // Text after the last ';' still becomes a statement unless it is only whitespace.
    if (current.find_first_not_of(" \t\n") != std::string::npos) statements.push_back(current);
    return statements;
}

void create_document_schema(OdbcSession& session) {
    // If execute throws, the loop ends there and later statements are not run.
    for (const auto& statement : document_schema_statements()) session.execute(statement);
}

}  // namespace samples::docbase
