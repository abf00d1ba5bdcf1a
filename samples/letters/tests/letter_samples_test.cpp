// The sample letter as the demo makes it: the statements and the merge call of letter.corvhost
// run through the letter merge control on a document base of a few rows, on SQLite and
// PostgreSQL. The letter must have every placeholder filled in its body, header and footer, and
// a real word processor must open it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>

#include "cvnword_ctrl.h"
#include "docauto/application.h"
#include "letter_templates.h"
#include "odbc_session.h"
#include "os/desktop_opener.h"
#include "os/process.h"
#include "os/recording_opener.h"
#include "test_databases.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using samples::testing::DataSource;
using samples::testing::Driver;

// One "call METHOD ARGS..." line of a corvhost script, its quoted texts unescaped.
struct ScriptCall {
    // The first bare word after "call ", for example MakeNewDocODBC or SetDebugMode.
    std::string method;
    std::vector<std::string> args;
};

// Reads only lines that begin with "call " and scans from index 5. Spaces separate tokens. The
// first bare word becomes the method, and every later bare word or quoted text becomes an
// argument. A file that cannot be opened yields no calls. A line that is just "call " still yields
// a call with an empty method.
std::vector<ScriptCall> ReadCalls(const fs::path& script) {
    std::vector<ScriptCall> calls;
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("call ", 0) != 0) continue;
        ScriptCall call;
        std::size_t i = 5;
        while (i < line.size()) {
            if (line[i] == ' ') {
                ++i;
            } else if (line[i] == '"') {
                std::string text;
                for (++i; i < line.size() && line[i] != '"'; ++i) {
                    // A backslash makes the next character literal, so "a\"b" gives a"b. A
                    // backslash that is the last character of the line is kept as it is.
                    if (line[i] == '\\' && i + 1 < line.size()) ++i;
                    text += line[i];
                }
                // Skips the closing quote. When the quote is missing, i passes the line's end and
                // the outer loop stops.
                ++i;
                call.args.push_back(text);
            } else {
                // A bare word runs to the next space or to the end of the line, and any quote
                // inside it is kept.
                const std::size_t end = line.find(' ', i);
                std::string word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
                i = end == std::string::npos ? line.size() : end;
                if (call.method.empty()) call.method = word;
                else call.args.push_back(word);
            }
        }
        calls.push_back(call);
    }
    return calls;
}

using os::RecordingOpener;

// Rows whose texts a word processor must show as they are: quotes, ampersands, angle brackets.
void FillBase(const DataSource& db) {
    // Document 1001 has no doc_date and lies in chart 104412. Document 1002 is dated and lies in
    // chart 104411, so the merged letter must draw on 1002 and on the O'Neil folder.
    samples::testing::create_document_schema(db);
    samples::docbase::OdbcSession s(samples::docbase::dsn_connection_text(db.dsn, db.user, db.password));
    s.execute("INSERT INTO tzo_cabinet (id, description, seq_no) VALUES (1, 'Patients', 4)");
    s.execute("INSERT INTO tzo_type (id, description) VALUES (3, 'Referral Letter')");
    // The doubled quote is SQL's escape for one quote, so the stored label is O'Neil & Sons, Ann,
    // which is what kExpected looks for.
    s.execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES (1, '104411', 'O''Neil & Sons, Ann', 0)");
    s.execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES (1, '104412', 'Other, Patient', 0)");
    // An undated document first: the letter is about the first dated one.
    s.execute("INSERT INTO tzo_document (doc_id, doc_type_id, add_sysdate, doc_title, page_count, chart_number) "
              "VALUES (1001, 3, '2024-05-01 09:00:00', 'Undated note', 1, '104412')");
    // Only this row sets doc_date. The letter must show its 2024-05-06, not the add_sysdate of
    // 2024-05-07.
    s.execute("INSERT INTO tzo_document (doc_id, doc_type_id, add_sysdate, doc_title, page_count, chart_number, doc_date) "
              "VALUES (1002, 3, '2024-05-07 10:30:00', 'Referral to <Cardiology>', 2, '104411', '2024-05-06 00:00:00')");
    // Each cross reference ties a document to its folder's code in cabinet 1.
    s.execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) VALUES (1001, 1, '104412', 4)");
    s.execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) VALUES (1002, 1, '104411', 4)");
}

// A text that must appear in one story of the merged letter.
struct Expected {
    docauto::Story story;
    const char* text;
};

// The database texts keep their quote, ampersand and angle brackets unchanged. The header and
// footer entries show that placeholders outside the body are filled as well.
const Expected kExpected[] = {
    {docauto::Story::Main, "O'Neil & Sons, Ann"},
    {docauto::Story::Main, "Dear O'Neil & Sons, Ann,"},
    {docauto::Story::Main, "Your Referral Letter"},
    {docauto::Story::Main, "Referral to <Cardiology>"},
    {docauto::Story::Main, "2024-05-06"},
    {docauto::Story::Main, "104411"},
    {docauto::Story::Main, "The records office is open Monday to Friday"},
    {docauto::Story::Headers, "Corvane Medical Records | Referral to <Cardiology>"},
    {docauto::Story::Footers, "O'Neil & Sons, Ann, chart 104411"},
};

class DemoLetter : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed TempFolder would leave no place to write the templates.
        ASSERT_FALSE(work_.path().empty());
        samples::letters::write_letter_samples(work_ / "letters");
        // The directory is saved before chdir so TearDown can go back. old_cwd_ stays zero-filled
        // when SetUp stops before this point.
        ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
        // The script names the templates relative to the demo folder.
        ASSERT_EQ(chdir(work_.path().c_str()), 0);
        // The control's request to show the letter is recorded in opener_ instead of being opened
        // on the desktop.
        os::use_desktop_opener(&opener_);
    }
    void TearDown() override {
        // Unregisters opener_ before the fixture, and the recorder with it, goes away.
        os::use_desktop_opener(nullptr);
        // An empty old_cwd_ means SetUp never changed the directory.
        if (old_cwd_[0]) {
            ASSERT_EQ(chdir(old_cwd_), 0);
        }
    }

    // Runs the script's calls on the control, the merge on the given data source; returns the
    // letter that was shown.
    fs::path MakeLetter(const DataSource& db) {
        // The control writes its log under the test's own folder.
        CCvnwordCtrl control(work_ / "cvnword.log");
        bool merged = false;
        for (const ScriptCall& call : ReadCalls(LETTER_SCRIPT)) {
            // The merge keeps the script's first, second and fourth arguments. The test database's
            // DSN, user and password take the places of the third, fifth and sixth. A result of 0
            // means the merge succeeded.
            if (call.method == "MakeNewDocODBC") {
                EXPECT_EQ(call.args.size(), 6u);
                const automation::Variant done = control.call(
                    call.method, {call.args.at(0), call.args.at(1), db.dsn, call.args.at(3), db.user, db.password});
                EXPECT_EQ(done.to_i4(), 0);
                merged = true;
            } else if (call.method == "SetDebugMode") {
                // Only the literal "true" turns debug mode on; any other text turns it off.
                control.SetDebugMode(call.args.at(0) == "true");
            } else {
                // Every other call is taken as METHOD NUMBER TEXT. std::stoi throws on a first
                // argument that is not a number, which fails the test. The answer must read "0".
                const automation::Variant answer =
                    control.call(call.method, {static_cast<int32_t>(std::stoi(call.args.at(0))), call.args.at(1)});
                EXPECT_EQ(answer.to_string(), "0") << call.method << " " << call.args.at(1);
            }
        }
        EXPECT_TRUE(merged) << "the script makes no letter";
        // One merge must show exactly one document.
        EXPECT_EQ(opener_.opened.size(), 1u);
        // Returns an empty path when nothing was shown, and both tests assert against that.
        return opener_.opened.empty() ? fs::path() : fs::path(opener_.opened.back());
    }

    // Declared before cache_, whose value is built from its path; members are constructed in
    // declaration order.
    os_test::TempFolder work_;
    // Points XDG_CACHE_HOME under the test folder, so caches land there.
    os_test::ScopedEnv cache_{"XDG_CACHE_HOME", work_ / "cache"};
    RecordingOpener opener_;
    // Zero-filled, so a first byte of 0 means no directory was saved.
    char old_cwd_[4096] = {};
};

class DemoLetterOnEachDriver : public DemoLetter, public ::testing::WithParamInterface<Driver> {};

TEST_P(DemoLetterOnEachDriver, FillsBodyHeaderAndFooter) {
    std::string why;
    // Returns nothing, with the reason in why, when the driver's database cannot be had; the test
    // then skips.
    const std::optional<DataSource> db = samples::testing::fresh_database(GetParam(), &why);
    if (!db) GTEST_SKIP() << why;
    FillBase(*db);
    const fs::path letter = MakeLetter(*db);
    ASSERT_FALSE(letter.empty());

    docauto::Application reader;
    docauto::Document doc = reader.documents().open(letter);
    for (const Expected& e : kExpected) {
        EXPECT_NE(doc.text(e.story).find(e.text), std::string::npos) << e.text << " in\n" << doc.text(e.story);
    }
    for (docauto::Story story : {docauto::Story::Main, docauto::Story::Headers, docauto::Story::Footers}) {
        // Placeholders are written in brackets, so any '[' left in a story means one went
        // unfilled. This includes the enclosure's marker.
        EXPECT_EQ(doc.text(story).find('['), std::string::npos) << doc.text(story);
    }
    // Some line must be a date of the form 20YY-MM-DD standing alone between a \r or \v and a \r,
    // for example "\r2024-05-06\r".
    EXPECT_TRUE(std::regex_search(doc.text(), std::regex("[\\r\\v]20[0-9]{2}-[01][0-9]-[0-3][0-9]\\r")))
        << "the letter's date:\n" << doc.text();
}

// Each instance is named after its driver, so failures show which database was used.
INSTANTIATE_TEST_SUITE_P(Drivers, DemoLetterOnEachDriver, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

// Looks only in /usr/bin and /usr/local/bin, not along PATH.
bool Installed(const char* program) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / program)) return true;
    return false;
}

TEST_F(DemoLetter, OpensInARealWordProcessor) {
    if (!Installed("soffice")) GTEST_SKIP() << "soffice is not installed (package libreoffice-writer-nogui)";
    if (!Installed("pdftotext")) GTEST_SKIP() << "pdftotext is not installed (package poppler-utils)";
    std::string why;
    // Here a missing SQLite database fails the test rather than skipping it.
    const std::optional<DataSource> db = samples::testing::fresh_database(Driver::SQLite, &why);
    ASSERT_TRUE(db) << why;
    FillBase(*db);
    const fs::path letter = MakeLetter(*db);
    ASSERT_FALSE(letter.empty());

    const fs::path out = work_ / "pdf";
    // A profile folder under work_ keeps soffice off the user's own profile.
    const os::ProcessOutcome converted = os::start_process(
        {"soffice", "-env:UserInstallation=file://" + work_ / "office-profile", "--headless", "--convert-to", "pdf",
         "--outdir", out.string(), letter.string()},
        os::WaitMode::UntilEnd);
    // A nonzero error means the process could not be started; a nonzero exit_code means the
    // conversion failed.
    ASSERT_EQ(converted.error, 0);
    ASSERT_EQ(converted.exit_code, 0);
    // soffice names the PDF after the letter's stem, for example letter.doc becomes letter.pdf.
    const fs::path pdf = out / (letter.stem().string() + ".pdf");
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    const fs::path text_file = work_ / "letter.txt";
    const os::ProcessOutcome extracted =
        os::start_process({"pdftotext", "-f", "1", "-l", "1", pdf.string(), text_file.string()}, os::WaitMode::UntilEnd);
    ASSERT_EQ(extracted.exit_code, 0);
    const std::string page = os_test::read_text(text_file);
    for (const Expected& e : kExpected) {
        EXPECT_NE(page.find(e.text), std::string::npos) << e.text << " in\n" << page;
    }
    EXPECT_EQ(page.find('['), std::string::npos) << page;
}

}  // namespace
