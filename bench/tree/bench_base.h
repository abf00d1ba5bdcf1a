// The benchmark's document base: 20 cabinets with 10,000 folders between them, one folder of
// cabinet 1 holding 5,000 documents of one type, and 5,000 more documents of another type spread
// one a folder over other folders (so that the document query has to pick its folder out).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "test_databases.h"

namespace bench_tree {

constexpr int kCabinets = 20;
constexpr int kFolders = 10000;
constexpr int kBigFolderDocuments = 5000;
constexpr int kSpreadDocuments = 5000;
constexpr int kBigFolderCabinet = 1;
inline constexpr const char* kBigFolderCode = "BIG5000";
inline constexpr const char* kBigFolderLabel = "Abbott, Ada (5000 lab results)";

// The host's folder statements, one a cabinet: (cabinet id, statement).
using FolderStatements = std::vector<std::pair<int, std::string>>;

// Creates the document tables and fills them; throws std::runtime_error on failure.
void WriteBenchBase(const samples::testing::DataSource& source);

// The statements the host gives in SqlRequest, in cabinet order.
FolderStatements BenchFolderStatements();

// The text the tree control runs to expand the big folder (default properties: no security
// condition, archived documents hidden, not an Oracle server).
std::string BigFolderDocumentStatement();

// The ids of the cabinets, in their seq_no order.
std::vector<int> BenchCabinetIds();

}  // namespace bench_tree
