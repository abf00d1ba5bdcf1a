/*
 * Fills a benchmark database with cabinets, folders and documents, and supplies the queries timed
 * against it. The rows are generated inside the database by INSERT ... SELECT over a counter n.
 * Dialect chooses generate_series, lpad and interval arithmetic for PostgreSQL, or a recursive
 * counter, printf and datetime for any other driver. WriteBenchBase creates the schema, writes
 * cabinets, folders and documents in one transaction, then runs ANALYZE. BenchCabinetIds numbers
 * cabinets the same way kCabinetOfN does, skipping 8 to 10, so the folder queries target the
 * written cabinets.
 */
#include "bench_base.h"

#include "odbc_session.h"

namespace bench_tree {

namespace {

using samples::testing::DataSource;
using samples::testing::Driver;

// The few expressions whose spelling differs between the two databases.
struct Dialect {
    // Decides which of the two spellings each expression below produces.
    Driver driver;

    // "INSERT INTO t (cols) " + Rows(count, "SELECT ...") numbers the rows n = 1 .. count.
    std::string Rows(int count, const std::string& select) const {
        // A count of 3 yields n = 1, 2, 3 in either form. The recursive form starts at 1 and adds
        // one while n is below count.
        if (driver == Driver::PostgreSQL)
            return select + " FROM generate_series(1, " + std::to_string(count) + ") AS c(n)";
        return "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < " +
               std::to_string(count) + ") " + select + " FROM c";
    }
    std::string Padded(const std::string& number) const {
        // Zero-pads a number to six digits, so 42 becomes '000042'.
        if (driver == Driver::PostgreSQL) return "lpad(CAST(" + number + " AS VARCHAR), 6, '0')";
        return "printf('%06d', " + number + ")";
    }
    // A time that many minutes before noon of 30 June 2024.
    std::string MinutesBefore(const std::string& minutes) const {
        // PostgreSQL subtracts an interval. The other form builds a modifier such as '-37
        // minutes'.
        if (driver == Driver::PostgreSQL)
            return "(TIMESTAMP '2024-06-30 12:00:00' - (" + minutes + ") * INTERVAL '1 minute')";
        return "datetime('2024-06-30 12:00:00', '-' || (" + minutes + ") || ' minutes')";
    }
};

// Cabinets 1 to 7 and 11 to 23: the recent-documents (9), work-queue (8) and deferred (10)
// cabinets have rules of their own that are not what is measured here.
const char kCabinetOfN[] = "(CASE WHEN n % 20 < 7 THEN n % 20 + 1 ELSE n % 20 + 4 END)";

// Cabinets 1 to 4 get code types 4, 3, 2 and 1. Any other cabinet's code type is its own number,
// so code type 4 comes only from cabinet 1, and that is the code type the big-folder query filters
// on.
std::string CodeTypeOfCabinet(const std::string& cabinet) {
    return "(CASE " + cabinet + " WHEN 1 THEN 4 WHEN 2 THEN 3 WHEN 3 THEN 2 WHEN 4 THEN 1 ELSE " + cabinet +
           " END)";
}

void WriteCabinets(samples::docbase::OdbcSession& session) {
    // seq_no runs 10, 20, 30 and so on, in the order of BenchCabinetIds. Each cabinet is also put
    // on menu 1, group 1.
    int seq = 10;
    for (int id : BenchCabinetIds()) {
        const std::string n = std::to_string(id);
        session.execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES (" + n +
                        ", 'Cabinet " + n + "', NULL, " + std::to_string(seq) + ")");
        session.execute("INSERT INTO tzo_cab_menu_xref (menu_id, cabinet_id, menu_group_id) VALUES (1, " + n +
                        ", 1)");
        seq += 10;
    }
}

void WriteFolders(samples::docbase::OdbcSession& session, const Dialect& sql) {
    // The big folder is written on its own with leaf_flag 0. The other kFolders - 1 folders come
    // from the counter: folder n lies in cabinet kCabinetOfN, with code 'F' and label 'Patient '
    // followed by n padded. Their leaf_flag is 0 for n up to kSpreadDocuments and 1 beyond.
    session.execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES (" +
                    std::to_string(kBigFolderCabinet) + ", '" + kBigFolderCode + "', '" + kBigFolderLabel +
                    "', 0)");
    // The other folders; the first kSpreadDocuments of them hold one document each.
    session.execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) " +
                    sql.Rows(kFolders - 1, std::string("SELECT ") + kCabinetOfN + ", 'F' || " + sql.Padded("n") +
                                               ", 'Patient ' || " + sql.Padded("n") + ", CASE WHEN n <= " +
                                               std::to_string(kSpreadDocuments) + " THEN 0 ELSE 1 END"));
}

// Documents numbered first + n; titles, dates and files by n. One in ten has no service date
// and one in three no document date, so labels take their date from all three columns.
std::string DocumentSelect(const Dialect& sql, int first, int typeId, const std::string& title) {
    // The document id is n + first. The big-folder run uses first 0, giving ids 1 to
    // kBigFolderDocuments, and the spread run continues from there.
    const std::string id = "(n + " + std::to_string(first) + ")";
    // Added times fall 37 minutes apart, and n = 1 is the newest.
    const std::string added = sql.MinutesBefore("n * 37");
    // page_count runs from 1 to 5 and doc_size is 20000 + n. doc_date is one day before the added
    // time. service_date is (n * 7 % 30) days before it, for example 5 days for n = 5.
    return "SELECT " + id + ", " + std::to_string(typeId) + ", 1, " + added + ", '" + title + " ' || " +
           sql.Padded("n") + ", 1 + n % 5, 'C' || " + sql.Padded("n") + ", 'R-' || " + sql.Padded(id) +
           ", CASE WHEN n % 3 = 0 THEN NULL ELSE " + sql.MinutesBefore("n * 37 + 1440") +
           " END, CASE WHEN n % 10 = 0 THEN NULL ELSE " + sql.MinutesBefore("n * 37 + (n * 7 % 30) * 1440") +
           " END, 'clerk', 20000 + n, '2024\\06\\' || " + sql.Padded(id) + " || '.tif', 1, 0";
}

void WriteDocuments(samples::docbase::OdbcSession& session, const Dialect& sql) {
    // Every document uses format 1 and location 1.
    session.execute("INSERT INTO tzo_docbase_location (id, path) VALUES (1, '/srv/corvane/vol01')");
    session.execute("INSERT INTO tzo_type (id, description, icon_location) VALUES (1, 'Lab Results', NULL), "
                    "(2, 'Correspondence', NULL)");
    session.execute("INSERT INTO tzo_format (id, description, icon_location) VALUES (1, 'TIFF image', NULL)");
    const std::string columns =
        "INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, page_count, "
        "chart_number, reference_number, doc_date, service_date, add_user_id, doc_size, document_location, "
        "docbase_location_id, archive_flag) ";
    // Big-folder documents have type 1 and spread documents type 2.
    session.execute(columns + sql.Rows(kBigFolderDocuments, DocumentSelect(sql, 0, 1, "Lab report")));
    session.execute(columns + sql.Rows(kSpreadDocuments, DocumentSelect(sql, kBigFolderDocuments, 2, "Letter")));
    // Every big-folder document is filed in the single big folder, with the code type of
    // kBigFolderCabinet.
    session.execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) " +
                    sql.Rows(kBigFolderDocuments, "SELECT n, " + std::to_string(kBigFolderCabinet) + ", '" +
                                                      kBigFolderCode + "', " +
                                                      CodeTypeOfCabinet(std::to_string(kBigFolderCabinet))));
    // Spread document n is filed in folder n. It uses the same kCabinetOfN and padded code as
    // WriteFolders, so it lands in a folder that exists.
    session.execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) " +
                    sql.Rows(kSpreadDocuments, "SELECT n + " + std::to_string(kBigFolderDocuments) + ", " +
                                                   kCabinetOfN + ", 'F' || " + sql.Padded("n") + ", " +
                                                   CodeTypeOfCabinet(kCabinetOfN)));
}

}  // namespace

std::vector<int> BenchCabinetIds() {
    std::vector<int> ids;
    // Uses the same numbering as kCabinetOfN: indexes 0 to 6 give cabinets 1 to 7, and later
    // indexes skip 8 to 10, so index 7 gives 11.
    for (int i = 0; i < kCabinets; ++i) ids.push_back(i < 7 ? i + 1 : i + 4);
    return ids;
}

FolderStatements BenchFolderStatements() {
    FolderStatements statements;
    // Builds one query per cabinet, paired with the cabinet id, with rows sorted by label.
    for (int id : BenchCabinetIds())
        statements.emplace_back(id, "SELECT tzo_folder.cabinet_id, tzo_folder.code, tzo_folder.label, "
                                    "tzo_folder.leaf_flag FROM tzo_folder WHERE tzo_folder.cabinet_id = " +
                                        std::to_string(id) + " ORDER BY tzo_folder.label");
    return statements;
}

std::string BigFolderDocumentStatement() {
    // The inner joins drop documents whose type row is missing. The format join is outer, so a
    // missing format leaves format_desc and doc_icon null. Results are sorted by type description,
    // then by newest added first.
    return std::string(
               "SELECT DISTINCT tzo_doc_cab_xref.code, tzo_type.description, tzo_document.add_sysdate, "
               "tzo_document.doc_title, tzo_document.page_count, tzo_format.description AS format_desc, "
               "tzo_document.chart_number, tzo_document.reference_number, tzo_document.doc_date, "
               "tzo_document.service_date, tzo_document.add_user_id, tzo_document.doc_type_id, "
               "tzo_document.doc_id, tzo_type.icon_location AS type_icon, tzo_format.icon_location AS doc_icon, "
               "tzo_document.doc_size, tzo_document.document_location"
               " FROM ((tzo_doc_cab_xref INNER JOIN tzo_document ON tzo_doc_cab_xref.doc_id = tzo_document.doc_id) "
               "INNER JOIN tzo_type ON tzo_document.doc_type_id = tzo_type.id) LEFT JOIN tzo_format ON "
               "tzo_document.format_id = tzo_format.id WHERE ") +
           "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='" + kBigFolderCode + "'" +
           " AND tzo_document.archive_flag = 0" + " order by tzo_type.description, tzo_document.add_sysdate desc";
}

void WriteBenchBase(const DataSource& source) {
    // The schema is created first, outside the transaction.
    samples::testing::create_document_schema(source);
    samples::docbase::OdbcSession session(
        samples::docbase::dsn_connection_text(source.dsn, source.user, source.password));
    const Dialect sql{source.driver};
    // All inserts share one transaction. Any exception rolls back every row and is rethrown, and
    // ANALYZE runs only after a successful commit.
    session.begin();
    try {
        WriteCabinets(session);
        WriteFolders(session, sql);
        WriteDocuments(session, sql);
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
    // The planner's figures, as a database in use would have them.
    session.execute("ANALYZE");
}

}  // namespace bench_tree
