// Merges that cannot complete: each ends with a clear result (a failure code with its message
// or log line, or an automation error with the word processor's or the database's text) and
// leaves no letter behind.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "automation/error.h"
#include "docauto/error.h"
#include "merge_result.h"
#include "merge_test_support.h"

namespace merge_test {
namespace {

using samples::testing::Driver;

// Done, Failed and Cancelled are matched in Check against the merge's return codes kMergeDone,
// kMergeFailed and kMergeCancelled; Raises means the merge must throw automation::Error and never
// return.
enum class Outcome { Done, Failed, Cancelled, Raises };

// One row of the table: a name and a method for the trace, a prepare step that sets the statements
// and picks the template path, then the expected end, log line and message boxes. For Done only,
// it also holds the letter's headers.
struct FailureCase {
    const char* name;
    Method method;
    // Prepares the statements and returns the template path to merge with.
    std::function<std::string(MergeTest&, CCvnwordCtrl&)> prepare;
    Outcome outcome;
    int32_t error_number;     // for Raises (0: any)
    const char* log_line;     // a line the log must hold ("" for none)
    const char* message_box;  // the message box text expected: "" for none, "*" for any text
    // Defaults to null, so rows that stop at message_box leave the headers unchecked.
    const char* headers = nullptr;  // for Done: the letter's headers
};

// Written in binary so that every byte of the string, NULs included, reaches the file; callers
// whose bytes contain NUL build the string with an explicit length, since a plain literal would
// stop at the first zero.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Parameterized on the database driver only: every row of the table runs once per driver.
class MergeFailure : public MergeTest, public ::testing::WithParamInterface<Driver> {
protected:
    void SetUp() override {
        MergeTest::SetUp();
        // UseDatabase also creates the person table, so the insert must follow it; a missing
        // server skips the test instead of failing it.
        if (!UseDatabase(GetParam())) GTEST_SKIP() << "database server not running";
        // title stays NULL on purpose: the "a null value" rows expect MakeNewDoc to fail with
        // "Type mismatch" and MakeNewDocODBC to finish with the header "Re: \r".
        Execute("INSERT INTO person (id, name, title, city) VALUES (1, 'Ann', NULL, 'Lyon')");
    }

    // Each row gets a fresh control, an empty log and an empty dialog record, so nothing set by an
    // earlier row's SqlInit or left in its log can be mistaken for this row's. The letters folder
    // is removed at the end so the next row counts only its own letters.
    void Check(const FailureCase& c) {
        SCOPED_TRACE(std::string(c.name) + " through " + MethodName(c.method));
        m_opener.opened.clear();
        m_dialogs.Clear();
        std::filesystem::remove(Path("cvnword.log"));
        m_control = std::make_unique<CCvnwordCtrl>(Path("cvnword.log"));
        m_control->SetLetterOptions({Path("letters"), &m_opener});
        m_control->SetDebugMode(true);
        const std::string templates = c.prepare(*this, *m_control);
        if (c.outcome == Outcome::Raises) {
            try {
                Merge(c.method, templates);
                // Reached only when Merge returned normally instead of throwing.
                ADD_FAILURE() << "no error raised";
            } catch (const automation::Error& e) {
                // error_number 0 accepts any number; a description is still required.
                if (c.error_number) {
                    EXPECT_EQ(e.number(), c.error_number) << e.description();
                }
                EXPECT_FALSE(e.description().empty());
            }
        } else {
            // For example, the missing template rows give Cancelled, so kMergeCancelled is
            // expected.
            const int32_t expected = c.outcome == Outcome::Done     ? cvnword::kMergeDone
                                     : c.outcome == Outcome::Failed ? cvnword::kMergeFailed
                                                                    : cvnword::kMergeCancelled;
            EXPECT_EQ(Merge(c.method, templates), expected) << LogText();
        }
        const std::string log = LogText();
        // An empty log_line skips this check; only its first character is tested.
        if (*c.log_line) {
            EXPECT_NE(log.find(c.log_line), std::string::npos) << log;
        }
        std::vector<std::string> boxes;
        // Only message boxes count; every box, whatever its text, must carry the "cvnword" caption
        // and OK with the exclamation icon.
        for (const auto& r : m_dialogs.Records()) {
            if (r.kind != ui::ScriptedDialogService::Record::Kind::MessageBox) continue;
            EXPECT_EQ(r.caption, "cvnword");
            EXPECT_EQ(r.flags, unsigned(ui::MB_OK | ui::MB_ICONEXCLAMATION));
            EXPECT_FALSE(r.text.empty());
            // With "*", each box's text becomes "*", so comparing with {"*"} demands exactly one
            // box of any text; otherwise there must be exactly one box with exactly that text.
            boxes.push_back(std::string(c.message_box) == "*" ? "*" : r.text);
        }
        if (*c.message_box) {
            EXPECT_EQ(boxes, std::vector<std::string>{c.message_box});
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        if (c.outcome == Outcome::Done) {
            EXPECT_EQ(LettersWritten().size(), 1u);
            if (c.headers) {
                EXPECT_EQ(OpenedLetter().headers, c.headers);
            }
        } else {
            // Every outcome but Done must leave the letters folder empty and the opener never
            // called.
            EXPECT_TRUE(LettersWritten().empty()) << "a letter was left behind";
            EXPECT_TRUE(m_opener.opened.empty());
        }
        std::filesystem::remove_all(Path("letters"));
    }
};


TEST_P(MergeFailure, EachEndsClearlyWithoutALetter) {
    StandardTemplate();
    WriteBytes(Path("broken.dot"), "PK\x03\x04 this is not a whole package");
    // 8 leading bytes followed by 504 zero bytes, 512 in all; the explicit length keeps the zeros.
    WriteBytes(Path("legacy.dot"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
    WriteTemplate(docauto::TemplateBuilder().paragraph("[name]"), "nomacro.dot");
    // A page image, a named pipe and a device: none is a letter's template or text.
    WriteBytes(Path("page.tif"), std::string("II*\0\x08\0\0\0\x0E\0\0\x01\x03\0\x01\0\0\0", 18));
    // mkfifo makes named pipes; the rows using them expect CannotOpenFile rather than a merge that
    // waits on the pipe.
    ASSERT_EQ(::mkfifo(Path("pipe.dot").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(Path("pipe.txt").c_str(), 0600), 0);
    // Builds a statement whose single column, unformatted_file_name, carries the given path as a
    // literal on each person row, which is one row here.
    const auto inserting = [&](const std::string& file) {
        return "SELECT '" + file + "' AS unformatted_file_name FROM person";
    };

    // Returns a prepare step for statement 0; an empty file name means letter.dot, written by
    // StandardTemplate above. Capture is by value, so the step keeps its own copies after this
    // call returns.
    const auto statement = [](const std::string& sql, const std::string& columns, const std::string& file) {
        return [=](MergeTest& t, CCvnwordCtrl& control) {
            control.SqlInit(0, sql);
            control.SelectInit(0, columns);
            return t.Path(file.empty() ? "letter.dot" : file).string();
        };
    };
    const std::string select = "SELECT name FROM person";
    // Most cases appear once per method because the two methods end the same failure differently:
    // a failing statement returns kMergeFailed with a message box through MakeNewDoc but raises
    // through MakeNewDocODBC.
    const FailureCase cases[] = {
        {"a template that is not there", Method::Ado, statement(select, "name", "missing.dot"), Outcome::Cancelled, 0, "", ""},
        {"a template that is not there", Method::Odbc, statement(select, "name", "missing.dot"), Outcome::Cancelled, 0, "", ""},
        {"a broken template", Method::Ado, statement(select, "name", "broken.dot"), Outcome::Raises, 0, "Make new doc by template", ""},
        {"a broken template", Method::Odbc, statement(select, "name", "broken.dot"), Outcome::Raises, 0, "Make new doc by template", ""},
        {"a legacy binary template", Method::Ado, statement(select, "name", "legacy.dot"), Outcome::Raises,
         int32_t(docauto::ErrorNumber::BinaryFormat), "", ""},
        {"a legacy binary template", Method::Odbc, statement(select, "name", "legacy.dot"), Outcome::Raises,
         int32_t(docauto::ErrorNumber::BinaryFormat), "", ""},
        {"a template without the macro", Method::Odbc, statement(select, "name", "nomacro.dot"), Outcome::Raises,
         int32_t(docauto::ErrorNumber::MacroNotFound), "Set Parameters", ""},
        {"a statement that fails", Method::Ado, statement("SELECT nosuchcolumn FROM person", "x", ""), Outcome::Failed, 0,
         "Quit by exception", "*"},
        {"a statement that fails", Method::Odbc, statement("SELECT nosuchcolumn FROM person", "x", ""), Outcome::Raises, 0,
         "Process SQL: SELECT nosuchcolumn", ""},
        {"a placeholder with no column", Method::Odbc, statement(select, "name,title", ""), Outcome::Raises, 0, "", ""},
        {"a null value", Method::Ado, statement("SELECT name, title FROM person", "", ""), Outcome::Failed, 0,
         "Quit by exception", "Type mismatch"},
        {"a null value", Method::Odbc, statement("SELECT name, title FROM person", "name,title", ""), Outcome::Done, 0,
         "Set visible", "", "Re: \r"},
        {"a document to insert that is not there", Method::Ado,
         statement("SELECT 'nowhere.docx' AS unformatted_file_name FROM person", "", ""), Outcome::Raises,
         int32_t(docauto::ErrorNumber::FileNotFound), "", ""},
        {"a document to insert that is not there", Method::Odbc,
         statement("SELECT 'nowhere.docx' FROM person", "unformatted_file_name", ""), Outcome::Raises,
         int32_t(docauto::ErrorNumber::FileNotFound), "", ""},
        {"a page image to insert", Method::Ado, statement(inserting(Path("page.tif").string()), "", ""),
         Outcome::Raises, int32_t(docauto::ErrorNumber::NotADocument), "", ""},
        {"a page image to insert", Method::Odbc,
         statement(inserting(Path("page.tif").string()), "unformatted_file_name", ""), Outcome::Raises,
         int32_t(docauto::ErrorNumber::NotADocument), "", ""},
        {"a pipe as the template", Method::Ado, statement(select, "name", "pipe.dot"), Outcome::Raises,
         int32_t(docauto::ErrorNumber::CannotOpenFile), "", ""},
        {"a pipe as the template", Method::Odbc, statement(select, "name", "pipe.dot"), Outcome::Raises,
         int32_t(docauto::ErrorNumber::CannotOpenFile), "", ""},
        {"a pipe to insert", Method::Odbc,
         statement(inserting(Path("pipe.txt").string()), "unformatted_file_name", ""), Outcome::Raises,
         int32_t(docauto::ErrorNumber::CannotOpenFile), "", ""},
        {"a device to insert", Method::Ado, statement(inserting("/dev/zero"), "", ""), Outcome::Raises,
         int32_t(docauto::ErrorNumber::CannotOpenFile), "", ""},
    };
    // Rows run in order inside one test and share the files written above.
    for (const FailureCase& c : cases) Check(c);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MergeFailure, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

}  // namespace
}  // namespace merge_test
