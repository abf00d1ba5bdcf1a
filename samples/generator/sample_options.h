// Command line of corv_samplegen.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sample_plan.h"

namespace samples::generator {

enum class Backend { SQLite, PostgreSQL };
std::ostream& operator<<(std::ostream& os, Backend driver);  // "SQLite" or "PostgreSQL"

struct GeneratorOptions {
    Backend driver = Backend::SQLite;
    std::string database;  // SQLite file path or PostgreSQL database name
    std::filesystem::path docbase;
    PlanOptions plan;
    std::string dsn = "corvane_sample";
    std::optional<std::filesystem::path> odbc_ini;  // else the section is printed
    bool replace = false;
    bool help = false;
};

// Throws std::invalid_argument with a message naming the bad argument.
GeneratorOptions parse_options(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace samples::generator
