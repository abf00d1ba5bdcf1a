// Any bytes as the exchange's lines file (lines.conf), read as the engine reads it at start:
// each line read has a port the engine takes (1 to 32767), no port twice, in port order, and a
// number the engine takes as a line number (dial characters, no blanks at its ends). The lines
// written back as the engine writes them read back the same. Never a crash or a leak.
#include <string>
#include <vector>

#include "fax/engine/dial_text.h"
#include "fax/engine/line_settings.h"
#include "memory_file.h"

namespace {

void check_lines(const std::vector<fax::ExchangeLine>& lines) {
    int previous = 0;
    for (const fax::ExchangeLine& line : lines) {
        if (line.port <= previous || line.port > 32767) __builtin_trap();
        previous = line.port;
        if (fax::bad_dial_character(line.number)) __builtin_trap();
        if (line.number.front() == ' ' || line.number.back() == ' ') __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::write_input(data, size, "lines.conf");
    const std::vector<fax::ExchangeLine> lines = fax::read_line_settings(path);
    check_lines(lines);

    const std::string again = fuzzing::scratch_folder() + "/written.conf";
    fax::write_line_settings(again, lines);
    const std::vector<fax::ExchangeLine> back = fax::read_line_settings(again);
    if (back.size() != lines.size()) __builtin_trap();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (back[i].port != lines[i].port || back[i].number != lines[i].number) __builtin_trap();
    return 0;
}
