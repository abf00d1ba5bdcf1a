#pragma once
// The exchange's lines: which port answers which number. Kept in a small text file, one
// "port number" pair a line ("#" starts a comment), written whole.
#include "fax/engine/engine_types.h"

#include <string>
#include <vector>

namespace fax {

// The lines in the file, by port; none when the file is missing. Lines that cannot be read
// are skipped.
std::vector<ExchangeLine> read_line_settings(const std::string& path);
// Replaces the file; EngineError SettingsUnwritable when it cannot.
void write_line_settings(const std::string& path, const std::vector<ExchangeLine>& lines);

} // namespace fax
