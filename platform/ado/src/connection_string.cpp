/*
 * Turns connection text into ConnectionProperties; any reading fault becomes a BadConnectionString
 * Error carrying the reader's reason.
 */
#include "ado/connection_string.h"

#include "ado/error.h"

namespace ado {

ConnectionProperties ParseConnectionString(std::string_view text) {
    odbctext::ReadProperties read = odbctext::ReadConnectionProperties(text);
    if (!read.ok()) throw Error(ErrorNumber::BadConnectionString, "The connection string is not valid: " + read.error);
    return std::move(read.properties);
}

}  // namespace ado
