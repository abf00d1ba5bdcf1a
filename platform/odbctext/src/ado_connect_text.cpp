/*
 * Builds and reads the connection string that the data-access objects pass to the ODBC provider.
 * BuildAdoConnectText writes each value through QuotedValue, and ReadConnectionProperties splits a
 * text with the quote reading of ReadConnectionParts. Both sides follow the same quoting rule, so
 * a value that holds ';' or a quote comes back whole and adds no key. The reader refuses the whole
 * text at its first faulty part.
 */
#include "odbctext/ado_connect_text.h"

#include "odbctext/connection_parts.h"
#include "odbctext/odbc_connect_text.h"

namespace odbctext {
namespace {

// This is wider than kBlanks, which the reader trims. A value that opens or closes with any of
// these characters is quoted, so it does not depend on trimming.
constexpr std::string_view kValueBlanks = " \t\r\n\v\f";

}  // namespace

// A value stays plain only when it has no ';' or '"', no outer blank, and no leading single quote,
// because the quote reading would take a leading quote as an opener. Any other value is put in
// double quotes with each '"' doubled, so a;b"c is written as "a;b""c". An inner single quote
// needs no doubling because only '"' closes the value. An empty value stays plain, and "Password="
// reads back as empty.
std::string QuotedValue(std::string_view value) {
    const bool plain = value.find_first_of(";\"") == std::string_view::npos &&
                       (value.empty() || (kValueBlanks.find(value.front()) == std::string_view::npos &&
                                          kValueBlanks.find(value.back()) == std::string_view::npos &&
                                          value.front() != '\''));
    if (plain) return std::string(value);
    std::string text = "\"";
    for (char c : value) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + "\"";
}

std::string BuildAdoConnectText(std::string_view dataSource, std::string_view user, std::string_view password,
                                bool withPassword) {
    std::string text = "Provider=MSDASQL.1;Persist Security Info=False;";
    // The key is chosen by the same ".dsn" test that the ODBC text uses, so a file DSN is written
    // as FILEDSN.
    text += IsFileDataSource(dataSource) ? "FILEDSN=" : "Data Source=";
    text += QuotedValue(dataSource);
    text += ";User ID=" + QuotedValue(user);
    text += ";Password=";
    // With withPassword false, the text ends in a bare "Password=", which the reader takes as an
    // empty password.
    if (withPassword) text += QuotedValue(password);
    return text;
}

ReadProperties ReadConnectionProperties(std::string_view text) {
    ReadProperties read;
    ConnectionProperties& properties = read.properties;
    // This is the reading that QuotedValue writes for, so each value comes back as it was built.
    for (const ConnectionPart& part : ReadConnectionParts(text, Reading::Quotes)) {
        // Any fault refuses the whole text with empty properties. The error names only the key,
        // never a value.
        switch (part.fault) {
            case ConnectionPart::Fault::NoEquals:
                return ReadProperties{{}, "a part has no \"=\""};
            case ConnectionPart::Fault::Unclosed:
                return ReadProperties{{}, "a quoted value of \"" + part.key + "\" is not closed"};
            case ConnectionPart::Fault::TextAfterClose:
                return ReadProperties{{}, "text follows the quoted value of \"" + part.key + "\""};
            case ConnectionPart::Fault::None:
                break;
        }
        // Keys come trimmed and lower-cased. Unknown keys are ignored, and a repeated key keeps
        // its last value.
        const std::string& key = part.key;
        if (key == "provider") properties.provider = part.value;
        else if (key == "data source" || key == "dsn") properties.data_source = part.value;
        else if (key == "filedsn") properties.file_dsn = part.value;
        else if (key == "user id" || key == "uid") properties.user_id = part.value;
        else if (key == "password" || key == "pwd") properties.password = part.value;
    }
    return read;
}

}  // namespace odbctext
