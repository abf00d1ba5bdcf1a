/*
 * Builds the fixed-width texts of the modem window from the values the fax control reports. It
 * also reads numbers typed into the queue and port fields, using the automation variant's own
 * conversion, so the window and the control agree on what counts as a number.
 */
#include "modem_rows.h"

#include <cmath>

#include "automation/error.h"
#include "automation/variant.h"
#include "settings.h"

namespace faxdesk {

std::string ModemColumnTitles() { return "Port | Class" + std::string(37, ' ') + "|  Send | Receive | Queue"; }

std::string ModemClassPart(const std::string& description) {
    const auto m = description.find('M');
    return m == std::string::npos ? description : description.substr(0, m);
}

std::string ModemRowText(const ModemRowValues& modem) {
    return " " + SignedText(modem.port) + "  | " + ModemClassPart(modem.description) + std::string(27, ' ') + "| " +
           (modem.send ? "     X   |  " : "         |   ") + (modem.receive ? "    X       |  " : "            |   ") +
           SignedText(modem.queue);
}

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // An empty or all-blank text gives an empty result, so find_last_not_of is only reached when a
    // non-blank exists.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ModemFieldText(const std::string& stored) {
    // The cut is looked for in the trimmed text, so that blanks in front of the string never
    // move it past the carriage return.
    const std::string trimmed = TrimBlanks(stored);
    // With no carriage return, find gives npos and substr keeps the whole trimmed text.
    return trimmed.substr(0, trimmed.find('\r'));
}

std::optional<double> NumberOf(const std::string& text) {
    try {
        const double value = automation::Variant(text).to_r8();
        // Infinities and NaN count as not a number, so the queue handler never writes them.
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    } catch (const automation::Error&) {
        return std::nullopt;
    }
}

}  // namespace faxdesk
