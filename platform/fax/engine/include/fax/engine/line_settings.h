#pragma once
// The exchange's lines: which port answers which number. Kept in a small text file, one
// "port number" pair a line ("#" starts a comment), written whole.
#include "fax/engine/engine_types.h"

#include <string>
#include <vector>

namespace fax {

// The ports a line may have.
constexpr int kFirstLinePort = 1, kLastLinePort = 32767;

// A line number without the white space a text file may hold at its ends (blanks, tabs, the
// carriage return of a line ended by CR LF).
std::string trimmed_line_number(const std::string& number);

// The lines in the file, by port; none when the file is missing. Lines that cannot be read
// (no port of 1 to 32767, a number that is not a dial number) are skipped, and so is a later
// line for a port already read. White space around the number is no part of it.
std::vector<ExchangeLine> read_line_settings(const std::string& path);
// Replaces the file; EngineError SettingsUnwritable when it cannot.
void write_line_settings(const std::string& path, const std::vector<ExchangeLine>& lines);

} // namespace fax
