// The document base tables of samples/schema.sql, built into the program.
#pragma once

#include <string>
#include <vector>

namespace samples::docbase {

class OdbcSession;

// The schema text as written in samples/schema.sql.
const std::string& document_schema_text();

// Its statements in order, without comments and without the closing ';'.
std::vector<std::string> document_schema_statements();

// Runs every statement on the session; throws OdbcError naming the statement that failed.
void create_document_schema(OdbcSession& session);

}  // namespace samples::docbase
