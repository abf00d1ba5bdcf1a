// Settings that every database session of the controls gets once it is open, whatever the
// server's own defaults are.
#pragma once

#include <sql.h>

#include <string>
#include <string_view>

// The statement that makes a session of this DBMS read string literals as the SQL standard
// writes them: a quote inside doubled, a backslash standing for itself. The controls' own
// literals (doc_query.h) and their check of the host's document filter (doc_filter.h) rely on
// it. PostgreSQL reads a backslash as an escape when standard_conforming_strings is off, and
// then a folder code such as "x\' OR 1=1 --" would end its literal early. "" where the DBMS has
// no such setting.
std::string StandardLiteralsStatement(std::string_view dbmsName);

// Runs that statement on an open ODBC connection; the failure's text, or "" when it ran or the
// DBMS needs none.
std::string SetStandardLiterals(SQLHDBC connection);
