// The password masking of stored texts on any text: no reader finds a password value in what is
// stored (ODBC with braces, the data-access objects' parser with quotes, a driver that reads
// neither), a text without one is stored as it is, and masking again changes nothing; and the
// same for a log line, where a password key may also stand inside free text.
#include <cctype>
#include <string>
#include <string_view>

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

// Whether "pwd" or "password" (any case), blanks and '=' stand anywhere in the text.
bool holds_a_password_key(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string key : {"pwd", "password"}) {
        for (std::size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
            const std::size_t after = lower.find_first_not_of(" \t\r\n", at + key.size());
            if (after != std::string::npos && lower[after] == '=') return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const odbctext::MaskedText masked = odbctext::WithoutPasswords(text);
    if (any_reading_finds_a_password(masked.text)) __builtin_trap();  // a password is stored
    if (!any_reading_finds_a_password(text) && masked.text != text) __builtin_trap();  // text lost
    if (odbctext::WithoutPasswords(masked.text).text != masked.text) __builtin_trap();

    // A log line: the same, and no password after a key that free text holds either.
    const std::string logged = odbctext::LogTextWithoutPasswords(text);
    if (any_reading_finds_a_password(logged)) __builtin_trap();
    for (std::size_t at = 1; at < logged.size(); ++at) {
        if (std::string_view(" \t\"'").find(logged[at - 1]) == std::string_view::npos) continue;
        const std::size_t first = logged.find_first_not_of(" \t\r\n", at);
        if (first == std::string::npos || std::tolower(static_cast<unsigned char>(logged[first])) != 'p')
            continue;  // no key of a password starts here
        if (any_reading_finds_a_password(logged.substr(at))) __builtin_trap();
    }
    if (!any_reading_finds_a_password(text) && !holds_a_password_key(text) && logged != text) __builtin_trap();
    if (odbctext::LogTextWithoutPasswords(logged) != logged) __builtin_trap();
    return 0;
}
