// Translation of a query box text into a filter expression of the fax server: a numbered entry
// of the query list gives its expression, any other text is passed on as the user typed it.
#pragma once

#include <string>

#include <QDate>

namespace faxdesk {

// The texts the recipient and sender entries (6 to 9) put into their expressions.
struct QueryFields {
    std::string sender_name;  // the shared sender name ([Config] Name)
    std::string to;           // tbTo of the main window
    std::string company;      // tbCompany
    std::string fax_number;   // tbFaxNumber
};

// The expression for `text` with today's date from the process clock (os::clock()).
std::string QueryExpression(const std::string& text, const QueryFields& fields);
// The same with the date given.
std::string QueryExpression(const std::string& text, const QueryFields& fields, QDate today);

}  // namespace faxdesk
