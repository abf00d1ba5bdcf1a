// The document query of a folder's expansion, built from any host filter, folder code and login
// (the input's three fields, split at byte 0x1F), and read by SQLite, one of the databases the
// control runs on. The database holds one document that the folder, security and archive
// conditions all exclude, so a query that the control sends (its filter passed as one
// condition) must list nothing: a row means that the filter, the code or the login got out of
// its place in the statement and undid the conditions around it.
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "doc_filter.h"
#include "doc_query.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE tzo_type (id INTEGER PRIMARY KEY, description TEXT, icon_location TEXT);"
    "CREATE TABLE tzo_format (id INTEGER PRIMARY KEY, description TEXT, icon_location TEXT);"
    "CREATE TABLE tzo_document (doc_id INTEGER PRIMARY KEY, doc_type_id INTEGER, format_id INTEGER,"
    " add_sysdate TEXT, doc_title TEXT, page_count INTEGER, chart_number TEXT, reference_number TEXT,"
    " doc_date TEXT, service_date TEXT, add_user_id TEXT, doc_size INTEGER, document_location TEXT,"
    " archive_flag INTEGER);"
    "CREATE TABLE tzo_doc_cab_xref (doc_id INTEGER, cabinet_id INTEGER, code TEXT, code_type INTEGER);"
    "CREATE TABLE tzo_type_group_xref (doc_type_id INTEGER, group_id INTEGER);"
    "CREATE TABLE tzo_user_group_xref (group_id INTEGER, user_name TEXT);"
    // Filed in another folder of the same cabinet, archived, and of a type no group may see.
    "INSERT INTO tzo_type VALUES (1, 'Letter', '');"
    "INSERT INTO tzo_format VALUES (1, 'TIFF', '');"
    "INSERT INTO tzo_document VALUES (1, 1, 1, '2004-01-01', 'Referral', 1, 'C1', 'R1', '2004-01-01',"
    " '2004-01-01', 'smith', 10, 'a.tif', 1);"
    "INSERT INTO tzo_doc_cab_xref VALUES (1, 4, 'elsewhere', 1);";

int& ProgressSteps() {
    static int steps = 0;
    return steps;
}

sqlite3* Database() {
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        if (sqlite3_open(":memory:", &opened) != SQLITE_OK) std::abort();
        if (sqlite3_exec(opened, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
        // A filter may ask for much work or memory: both are cut short, as a time-out would.
        sqlite3_limit(opened, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_progress_handler(opened, 1000, [](void* steps) { return ++*static_cast<int*>(steps) > 200 ? 1 : 0; },
                                 &ProgressSteps());
        return opened;
    }();
    return db;
}

std::string_view Field(std::string_view& rest) {
    const std::size_t end = rest.find('\x1f');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

// Whether SQLite runs the statement and it gives a row. The statement goes as the control sends
// it, a text that ends at its first zero byte.
bool ListsARow(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    ProgressSteps() = 0;
    if (sqlite3_prepare_v2(Database(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return false;
    const bool row = statement && sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view filter = Field(rest);
    const std::string_view code = Field(rest);
    const std::string_view login = Field(rest);
    if (DocFilterFault(filter)) return 0;  // refused before anything is sent

    for (const char* serverType : {"", "ORACLE"}) {
        DocQueryOptions options;
        options.serverType = serverType;
        options.docFilter = std::string(filter);
        options.security = true;
        options.loginId = std::string(login);
        DocQueryNode folder;
        folder.kind = DocQueryNode::Kind::Folder;
        folder.cabinetId = 4;
        folder.code = std::string(code);
        const std::optional<std::string> sql = BuildDocumentQuery(folder, options);
        if (!sql) __builtin_trap();
        if (ListsARow(*sql)) __builtin_trap();  // a condition around the filter was undone
    }
    return 0;
}
