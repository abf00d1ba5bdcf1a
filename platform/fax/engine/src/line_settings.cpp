/*
 * Reads and writes the file that maps each exchange port to the number that rings it, one "port
 * number" row per line, with lines starting with '#' skipped.
 */
#include "fax/engine/line_settings.h"

#include "fax/engine/dial_text.h"
#include "fax/engine/engine_error.h"
#include "os/whole_file.h"

#include <algorithm>
#include <sstream>

namespace fax {

std::string trimmed_line_number(const std::string& number) {
    // Trims spaces, tabs and carriage returns from both ends: "  555 0100\r" becomes "555 0100";
    // an all-blank string gives an empty one.
    const auto first = number.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return number.substr(first, number.find_last_not_of(" \t\r") - first + 1);
}

std::vector<ExchangeLine> read_line_settings(const std::string& path) {
    std::vector<ExchangeLine> lines;
    const auto text = os::read_whole_file(path);
    // When read_whole_file gives nothing, the result is an empty list rather than an error.
    if (!text) return lines;
    std::istringstream in(*text);
    std::string row;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::istringstream fields(row);
        ExchangeLine line;
        // A row whose first field is not a number or lies outside kFirstLinePort to kLastLinePort
        // is skipped; the trimmed rest of the row is the number.
        if (!(fields >> line.port) || line.port < kFirstLinePort || line.port > kLastLinePort) continue;
        std::getline(fields, line.number);
        line.number = trimmed_line_number(line.number);
        if (bad_dial_character(line.number)) continue;
        // A port stands for one line: a later line of the same port is not read.
        if (std::any_of(lines.begin(), lines.end(), [&](const ExchangeLine& l) { return l.port == line.port; }))
            continue;
        lines.push_back(line);
    }
    // Rows may come in any order; the result is sorted by port.
    std::sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.port < b.port; });
    return lines;
}

void write_line_settings(const std::string& path, const std::vector<ExchangeLine>& lines) {
    // The header starts with '#', so read_line_settings skips it when the file is read back.
    std::string text = "# The fax exchange's lines: port, then the number that rings it.\n";
    for (const ExchangeLine& line : lines) text += std::to_string(line.port) + " " + line.number + "\n";
    if (!os::write_whole_file(path, text, 0600))
        throw EngineError(EngineErrc::SettingsUnwritable, "The lines file " + path + " cannot be written");
}

} // namespace fax
