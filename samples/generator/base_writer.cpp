/*
 * Writes a planned sample base into the session's database and the docbase folder.
 * write_sample_base opens one transaction, writes the reference tables, then one row and one file
 * per planned document, and commits. Any exception rolls back and is rethrown. Only after the
 * commit does it create both location folders and the deferred queues of unindexed scans.
 * write_statements_file separately writes the per-cabinet folder statements.
 */
#include "base_writer.h"

#include <set>

#include "document_pages.h"
#include "page_encoders.h"

namespace samples::generator {

namespace fs = std::filesystem;
using docbase::Field;
using docbase::OdbcSession;
using docbase::ParamType;

namespace {

// Short aliases keep each type list next to its INSERT; their order must match the '?' markers.
constexpr ParamType I = ParamType::Integer, T = ParamType::Text, D = ParamType::Timestamp;

// Integers are sent as decimal text, like every parameter of PreparedStatement::run.
Field num(long long value) { return std::to_string(value); }

// Backslashes become '/' so the location joins below the folder: "ab\c.tif" under vol01 gives
// vol01/ab/c.tif.
fs::path local_path(const fs::path& folder, const std::string& location) {
    std::string relative = location;
    for (char& c : relative)
        if (c == '\\') c = '/';
    return folder / relative;
}

fs::path icon_file(const fs::path& docbase, const std::string& name) {
    return docbase / "icons" / (name + ".bmp");
}

// Rows that later tables refer to go in first: locations, cabinets with their menu links, menus,
// formats and types, groups and their links, then folders.
void write_reference_rows(OdbcSession& s, const SamplePlan& plan, const fs::path& docbase) {
    auto location = s.prepare("INSERT INTO tzo_docbase_location (id, path) VALUES (?, ?)", {I, T});
    for (int id : {kMainLocation, kArchiveLocation})
        location.run({num(id), location_folder(docbase, id).string()});

    // The icon folder must exist before any icon below is written.
    fs::create_directories(docbase / "icons");
    auto cabinet = s.prepare(
        "INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES (?, ?, ?, ?)",
        {I, T, T, I});
    auto cabinet_menu = s.prepare(
        "INSERT INTO tzo_cab_menu_xref (menu_id, cabinet_id, menu_group_id) VALUES (?, ?, ?)",
        {I, I, I});
    for (const auto& c : plan.cabinets) {
        fs::path icon = icon_file(docbase, "cabinet-" + std::to_string(c.id));
        // Icon files are written alongside the rows, so a rollback leaves them on disk.
        write_cabinet_icon(icon, c.id);
        cabinet.run({num(c.id), c.description, icon.string(), num(c.seq_no)});
        cabinet_menu.run({num(c.menu_id), num(c.id), num(c.menu_group_id)});
    }

    auto menu = s.prepare(
        "INSERT INTO tzo_menu (menu_id, node_level, menu_type, seq_id, description, action_id, "
        "pic_id) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {I, I, T, I, T, I, I});
    for (const auto& m : plan.menu_items)
        menu.run({num(m.menu_id), num(m.node_level), m.menu_type, num(m.seq_id), m.description,
                  num(m.action_id), num(m.pic_id)});

    auto format = s.prepare("INSERT INTO tzo_format (id, description, icon_location) VALUES (?, ?, ?)",
                            {I, T, T});
    for (const auto& f : plan.formats) {
        fs::path icon = icon_file(docbase, "format-" + std::to_string(f.id));
        // Offsetting by 4 gives a format a different colour from the type with the same id: format
        // 1 takes palette entry 5, type 1 entry 1.
        write_page_icon(icon, f.id + 4);
        format.run({num(f.id), f.description, icon.string()});
    }
    auto type = s.prepare("INSERT INTO tzo_type (id, description, icon_location) VALUES (?, ?, ?)",
                          {I, T, T});
    for (const auto& t : plan.types) {
        fs::path icon = icon_file(docbase, "type-" + std::to_string(t.id));
        write_page_icon(icon, t.id);
        type.run({num(t.id), t.description, icon.string()});
    }

    auto group = s.prepare("INSERT INTO tzo_group (id, description) VALUES (?, ?)", {I, T});
    for (const auto& g : plan.groups) group.run({num(g.id), g.description});
    auto type_group =
        s.prepare("INSERT INTO tzo_type_group_xref (doc_type_id, group_id) VALUES (?, ?)", {I, I});
    for (const auto& [type_id, group_id] : plan.type_groups) type_group.run({num(type_id), num(group_id)});
    auto user_group =
        s.prepare("INSERT INTO tzo_user_group_xref (group_id, user_name) VALUES (?, ?)", {I, T});
    for (const auto& u : plan.users)
        for (int g : u.groups) user_group.run({num(g), u.login});

    auto folder = s.prepare(
        "INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES (?, ?, ?, ?)",
        {I, T, T, I});
    for (const auto& f : plan.folders)
        folder.run({num(f.cabinet_id), f.code, f.label, num(f.leaf ? 1 : 0)});
}

void write_documents(OdbcSession& s, const SamplePlan& plan, const fs::path& docbase,
                     WriteSummary& summary) {
    auto document = s.prepare(
        "INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, "
        "page_count, chart_number, reference_number, doc_date, service_date, add_user_id, "
        "doc_size, document_location, docbase_location_id, archive_flag) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {I, I, I, D, T, I, T, T, D, D, T, I, T, I, I});
    auto filing = s.prepare(
        "INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) VALUES (?, ?, ?, ?)",
        {I, I, T, I});
    // Remembers parent folders already created so create_directories runs once per folder, not
    // once per document.
    std::set<fs::path> made;
    for (const auto& d : plan.documents) {
        fs::path file = local_path(location_folder(docbase, d.location_id), d.location);
        if (made.insert(file.parent_path()).second) fs::create_directories(file.parent_path());
        // The file is written before its row so doc_size records the size on disk.
        std::uintmax_t size = write_document_file(file, d);
        document.run({num(d.doc_id), num(d.type_id), num(d.format_id), d.add_sysdate, d.title,
                      num(d.page_count), d.chart_number, d.reference_number, d.doc_date,
                      d.service_date, d.add_user, num(static_cast<long long>(size)), d.location,
                      num(d.location_id), num(d.archived ? 1 : 0)});
        for (const auto& f : d.filings)
            filing.run({num(d.doc_id), num(f.cabinet_id), f.code, num(f.code_type)});
        summary.documents++;
        summary.pages += d.page_count;
        summary.bytes += size;
    }
}

void write_deferred_queues(const SamplePlan& plan, const fs::path& docbase) {
    // A fixed starting seed makes the deferred pages identical on each run, and each file takes
    // the next seed.
    uint64_t seed = 77;
    for (const auto& queue : plan.deferred_queues) {
        fs::path folder = deferred_folder(docbase) / queue.name;
        fs::create_directories(folder);
        for (const auto& name : queue.files)
            write_deferred_page(folder / name, queue.name + " " + name, seed++);
    }
}

}  // namespace

fs::path location_folder(const fs::path& docbase, int location_id) {
    // Any id other than kArchiveLocation maps to vol01.
    return docbase / (location_id == kArchiveLocation ? "vol02" : "vol01");
}

fs::path deferred_folder(const fs::path& docbase) { return docbase / "deferred"; }

fs::path statements_file(const fs::path& docbase) { return docbase / "statements.txt"; }

WriteSummary write_sample_base(OdbcSession& session, const SamplePlan& plan, const fs::path& docbase) {
    WriteSummary summary;
    // Everything up to the commit shares one transaction; files written before a failure remain.
    session.begin();
    try {
        write_reference_rows(session, plan, docbase);
        write_documents(session, plan, docbase, summary);
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
    // Created even when no document used them.
    fs::create_directories(location_folder(docbase, kMainLocation));
    fs::create_directories(location_folder(docbase, kArchiveLocation));
    write_deferred_queues(plan, docbase);
    return summary;
}

void write_statements_file(const fs::path& file, const SamplePlan& plan) {
    std::string text =
        "# Host statements for the document tree of this sample base.\n"
        "# SqlInit <index> <cabinet id> <statement>: one folder statement a cabinet.\n"
        "# SqlRecentDocsInit <statement>: the recent-documents cabinet (9).\n";
    // The index counts only cabinets with folders, so it runs 0, 1, 2 without gaps when a cabinet
    // in between is skipped.
    int index = 0;
    for (const auto& c : plan.cabinets)
        if (has_folders(c.id))
            text += "SqlInit " + std::to_string(index++) + " " + std::to_string(c.id) + " " +
                    folder_statement(c.id) + "\n";
    text += "SqlRecentDocsInit " + recent_documents_statement(plan) + "\n";
    write_text_file(file, text);
}

}  // namespace samples::generator
