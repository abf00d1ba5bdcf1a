// Writes a planned sample base: its rows through ODBC, its files into the docbase folder.
#pragma once

#include <cstdint>
#include <filesystem>

#include "odbc_session.h"
#include "sample_plan.h"

namespace samples::generator {

struct WriteSummary {
    int documents = 0;
    int pages = 0;
    std::uintmax_t bytes = 0;
};

// Layout of the docbase folder.
std::filesystem::path location_folder(const std::filesystem::path& docbase, int location_id);
std::filesystem::path deferred_folder(const std::filesystem::path& docbase);
std::filesystem::path statements_file(const std::filesystem::path& docbase);

// The schema must exist in the session's database. Rows go in one transaction; a failure rolls
// it back and throws (files already written stay for the caller to remove).
WriteSummary write_sample_base(docbase::OdbcSession& session, const SamplePlan& plan,
                               const std::filesystem::path& docbase);

// The host statements for the tree: one "SqlInit <index> <cabinet id> <statement>" line per
// cabinet with folders, then "SqlRecentDocsInit <statement>".
void write_statements_file(const std::filesystem::path& file, const SamplePlan& plan);

}  // namespace samples::generator
