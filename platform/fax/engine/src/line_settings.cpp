#include "fax/engine/line_settings.h"

#include "fax/engine/dial_text.h"
#include "fax/engine/engine_error.h"
#include "os/whole_file.h"

#include <algorithm>
#include <sstream>

namespace fax {

std::vector<ExchangeLine> read_line_settings(const std::string& path) {
    std::vector<ExchangeLine> lines;
    const auto text = os::read_whole_file(path);
    if (!text) return lines;
    std::istringstream in(*text);
    std::string row;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::istringstream fields(row);
        ExchangeLine line;
        if (!(fields >> line.port) || line.port <= 0) continue;
        std::getline(fields >> std::ws, line.number);
        if (bad_dial_character(line.number)) continue;
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.port < b.port; });
    return lines;
}

void write_line_settings(const std::string& path, const std::vector<ExchangeLine>& lines) {
    std::string text = "# The fax exchange's lines: port, then the number that rings it.\n";
    for (const ExchangeLine& line : lines) text += std::to_string(line.port) + " " + line.number + "\n";
    if (!os::write_whole_file(path, text, 0600))
        throw EngineError(EngineErrc::SettingsUnwritable, "The lines file " + path + " cannot be written");
}

} // namespace fax
