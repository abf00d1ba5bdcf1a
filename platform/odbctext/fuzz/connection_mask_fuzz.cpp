// The password masking of stored texts on any text: no reader finds a password value in what is
// stored (ODBC with braces, the data-access objects' parser with quotes, a driver that reads
// neither), a text without one is stored as it is, and masking again changes nothing.
#include <string>

#include "connection_readings.h"
#include "odbctext/ado_connect_text.h"
#include "odbctext/password_mask.h"

namespace {

using fuzzing::ConnectionReading;

bool any_reading_finds_a_password(const std::string& text) {
    if (fuzzing::holds_password_value(text, ConnectionReading::Odbc) ||
        fuzzing::holds_password_value(text, ConnectionReading::Plain))
        return true;
    const odbctext::ReadProperties read = odbctext::ReadConnectionProperties(text);
    return read.ok() && !read.properties.password.empty();  // a text not valid is not read at all
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const odbctext::MaskedText masked = odbctext::WithoutPasswords(text);
    if (any_reading_finds_a_password(masked.text)) __builtin_trap();  // a password is stored
    if (!any_reading_finds_a_password(text) && masked.text != text) __builtin_trap();  // text lost
    if (odbctext::WithoutPasswords(masked.text).text != masked.text) __builtin_trap();
    return 0;
}
