// The exchange's lines file as the engine reads it at start and writes it after a change.
#include "fax/engine/line_settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::pair<int, std::string>>;

Lines read_text(const os_test::TempFolder& folder, const std::string& text) {
    const std::string path = folder / "lines.conf";
    std::ofstream(path, std::ios::binary) << text;
    Lines lines;
    for (const fax::ExchangeLine& line : fax::read_line_settings(path)) lines.emplace_back(line.port, line.number);
    return lines;
}

TEST(LineSettings, EachPortIsOneLineTheEngineTakes) {
    struct Case {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        // A second line for a port was read as well: set_line then changed only the first and
        // the second number still rang the port.
        {"1 555-0101\n1 555-0199\n2 555-0102\n", {{1, "555-0101"}, {2, "555-0102"}}},
        {"2 555-0102\n1 555-0101\n2 555-0199\n", {{1, "555-0101"}, {2, "555-0102"}}},
        // Ports the engine refuses to set stay out, as do ports that are no number.
        {"32767 555-7\n32768 555-8\n70000 555-9\n0 555\n-3 555\nx 555\n", {{32767, "555-7"}}},
        // Blanks, tabs and a CR LF end around the number are no part of it.
        {"1   555-0101  \n2\t555-0102\r\n3 +1 (555) 010 W 2 \t\n", {{1, "555-0101"}, {2, "555-0102"}, {3, "+1 (555) 010 W 2"}}},
        {"4    \n5 \t \r\n6 555;1\n# 7 555\n", {}},
    };
    const os_test::TempFolder folder;
    for (const Case& c : cases) EXPECT_EQ(read_text(folder, c.text), c.lines) << c.text;
}

TEST(LineSettings, LinesWrittenReadBackTheSame) {
    const os_test::TempFolder folder;
    const std::vector<fax::ExchangeLine> lines = {{1, "555-0101"}, {7, "*72#,,P123T"}, {32767, "+1 (555) 010-3"}};
    fax::write_line_settings(folder / "lines.conf", lines);
    const std::vector<fax::ExchangeLine> back = fax::read_line_settings(folder / "lines.conf");
    ASSERT_EQ(back.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(back[i].port, lines[i].port);
        EXPECT_EQ(back[i].number, lines[i].number);
    }
}

}  // namespace
