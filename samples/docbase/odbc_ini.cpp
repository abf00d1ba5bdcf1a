/*
 * Builds odbc.ini data source sections and merges one into an existing file. sqlite_section and
 * pg_section fill a DataSourceSection with driver keys. format_section turns a section into a
 * "[name]" line followed by key=value lines. put_section rereads the file, drops every section
 * whose name matches case-insensitively, and appends the formatted section at the end.
 */
#include "odbc_ini.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "os/whole_file.h"

namespace samples::docbase {

namespace {

std::string lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// True for a "[name]" line, with the name.
bool section_header(const std::string& line, std::string& name) {
    // Blanks and tabs may come before '[', and text after ']' is ignored, so "  [Main] ; x" gives
    // "Main"; an unclosed "[abc" is not a header.
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '[') return false;
    auto close = line.find(']', first);
    if (close == std::string::npos) return false;
    name = line.substr(first + 1, close - first - 1);
    return true;
}

}  // namespace

std::string format_section(const DataSourceSection& section) {
    std::string text = "[" + section.name + "]\n";
    for (const auto& [key, value] : section.keys) text += key + "=" + value + "\n";
    return text;
}

DataSourceSection sqlite_section(const std::string& name, const std::filesystem::path& file) {
    // A busy timeout lets two connections of one process share the file.
    return {name, {{"Driver", "SQLite3"}, {"Database", file.string()}, {"Timeout", "10000"}}};
}

DataSourceSection pg_section(const std::string& name, const PgCluster& cluster,
                             const std::string& database) {
    return {name,
            {{"Driver", "PostgreSQL Unicode"},
             {"Servername", cluster.host},
             {"Port", cluster.port},
             {"Database", database}}};
}

void put_section(const std::filesystem::path& ini, const DataSourceSection& section) {
    std::string kept;
    {
        // A missing file gives a stream that fails on the first read, so kept stays empty and the
        // file is created holding only the new section.
        std::ifstream in(ini);
        std::string line, name;
        bool skipping = false;
        while (std::getline(in, line)) {
            // Each header switches the mode, so lines are dropped from a matching header up to the
            // next header. Repeats of the section anywhere in the file go too, and lines before
            // the first header are always kept.
            if (section_header(line, name)) skipping = lower(name) == lower(section.name);
            if (!skipping) kept += line + "\n";
        }
    }
    // Keeps one blank line between the kept text and the new section: kept ending in "Port=5432\n"
    // gets another "\n". An empty kept gets nothing, so a new file starts with the header.
    if (!kept.empty() && !kept.ends_with("\n\n")) kept += "\n";
    kept += format_section(section);

    // The reason text is read from errno as it stands after the failed write.
    if (!os::write_whole_file(ini.string(), kept))
        throw std::runtime_error("cannot write " + ini.string() + ": " + std::strerror(errno));
}

}  // namespace samples::docbase
