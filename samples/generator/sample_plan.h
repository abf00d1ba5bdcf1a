// Everything a sample document base holds, decided from the options and the seed before any
// row or file is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace samples::generator {

struct PlanOptions {
    int cabinets = 9;
    int folders = 6;     // per cabinet that has folders
    int documents = 60;  // in all
    uint64_t seed = 1;
};

// Ids with a meaning of their own in the tree.
constexpr int kRecentCabinet = 9;
constexpr int kDeferredCabinet = 10;
constexpr int kFirstDocumentCabinet = 100;  // and above: documents without folders

// Archived documents live in the second docbase location.
constexpr int kMainLocation = 1;
constexpr int kArchiveLocation = 2;

struct Cabinet {
    int id;
    std::string description;
    int seq_no;
    int menu_id;
    int menu_group_id;
};

struct Folder {
    int cabinet_id;
    std::string code, label;
    bool leaf = true;  // no documents filed in it
};

struct Format {
    int id;
    std::string description, extension;
};

struct DocType {
    int id;
    std::string description;
    int format_id;
};

struct Group {
    int id;
    std::string description;
};

struct User {
    std::string login, full_name;
    std::vector<int> groups;
};

struct MenuItem {
    int menu_id, node_level;
    std::string menu_type;  // "S" or "M"
    int seq_id;
    std::string description;
    int action_id, pic_id;
};

struct Filing {
    int cabinet_id;
    std::string code;  // "" in a cabinet of 100 or more
    int code_type;
};

struct Document {
    int doc_id, type_id, format_id;
    std::string add_sysdate;  // YYYY-MM-DD hh:mm:ss
    std::string title;
    int page_count;
    std::optional<std::string> chart_number, reference_number, doc_date, service_date;
    std::string add_user;
    std::string location;  // relative, '\' between folders
    int location_id;
    bool archived;
    std::vector<Filing> filings;
    std::vector<std::string> body;  // lines of text written on the pages
    uint64_t page_seed;
};

struct DeferredQueue {
    std::string name;
    std::vector<std::string> files;
};

struct SamplePlan {
    std::vector<Cabinet> cabinets;  // in seq_no order
    std::vector<Folder> folders;
    std::vector<Format> formats;
    std::vector<DocType> types;
    std::vector<Group> groups;
    std::vector<std::pair<int, int>> type_groups;  // doc_type_id, group_id
    std::vector<User> users;
    std::vector<MenuItem> menu_items;
    std::vector<Document> documents;
    std::vector<DeferredQueue> deferred_queues;  // when cabinet 10 is there
    std::string recent_since;                    // recent documents: added on or after
};

// The code_type that filings of a cabinet carry: 1 gives 4, 2 gives 3, 3 gives 2, 4 gives 1,
// other ids below 100 themselves, 100 and above give 100.
int code_type_of(int cabinet_id);

bool has_folders(int cabinet_id);

// Throws std::invalid_argument naming the first count out of range.
void check_plan_options(const PlanOptions& options);

// Checks the options first.
SamplePlan make_sample_plan(const PlanOptions& options);

// The host's folder statement of a cabinet (row contract: cabinet id, code, label, "1" when the
// folder has no children) and the recent-documents statement of cabinet 9.
std::string folder_statement(int cabinet_id);
std::string recent_documents_statement(const SamplePlan& plan);

}  // namespace samples::generator
