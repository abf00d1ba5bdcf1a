// A whole merge through each method on each database: placeholders in body, header and footer
// (split over runs), values taken literally, the first row only, an inserted document, the
// macro's arguments without the password, the log, and the letter shown.
#include <regex>

#include "automation/error.h"
#include "docauto/application.h"
#include "merge_result.h"
#include "merge_test_support.h"
#include "os/path_map.h"

namespace merge_test {
namespace {

using samples::testing::Driver;

class MergeFill : public MergeTest, public ::testing::WithParamInterface<std::tuple<Driver, Method>> {
protected:
    void SetUp() override {
        MergeTest::SetUp();
        if (!UseDatabase(std::get<0>(GetParam()))) GTEST_SKIP() << "database server not running";
    }
    Method method() const { return std::get<1>(GetParam()); }

    // The statements and, for the ODBC merge, their column lists.
    void Statement(int index, const std::string& sql, const std::string& columns) {
        m_control->SqlInit(index, sql);
        m_control->SelectInit(index, columns);
    }
};

// Text that would mean something to XML, to the word processor's search codes or to the
// placeholders themselves goes in as it is, whatever its length.
TEST_P(MergeFill, ValuesGoInLiterallyEverywhere) {
    const std::string title = "Invoice [name] 5 < 6";
    const std::string note(6000, 'n');
    Execute("INSERT INTO person (id, name, title, city, note) VALUES "
            "(1, '  Ann & <b>Bob</b> \"O''Neil\" ^p^l [city] [title]  ', '" + title + "', 'Lyon', '" + note + "')");
    Execute("INSERT INTO person (id, name, title, city) VALUES (2, 'Second', 'row', 'Paris')");
    Statement(0, "SELECT name, title FROM person ORDER BY id", "name, title");
    Statement(1, "", "");  // a hole both merges skip
    Statement(2, "SELECT city, note AS extra FROM person WHERE id = 1", "city,extra");
    Statement(3, "SELECT city FROM person WHERE id = 99", "city");  // no row: changes nothing

    ASSERT_EQ(Merge(method(), StandardTemplate("letter.dot", "[city] office [extra]").string()), cvnword::kMergeDone)
        << LogText();
    const Letter letter = OpenedLetter();
    // Trimmed, and never searched again: the brackets inside values stay as they are.
    EXPECT_NE(letter.main.find("Dear Ann & <b>Bob</b> \"O'Neil\" ^p^l [city] [title],\r"), std::string::npos) << letter.main;
    EXPECT_NE(letter.main.find("Kind regards, [Title]\r"), std::string::npos) << "placeholders match case";
    EXPECT_EQ(letter.headers, "Re: " + title + "\r");
    EXPECT_EQ(letter.footers, "Lyon office " + note + "\r");
    EXPECT_EQ(letter.main.find("Second"), std::string::npos) << "only the first row counts";
}

TEST_P(MergeFill, MacroGetsTheValuesButNoPasswordAndTheLogTellsTheSteps) {
    Execute("INSERT INTO person (id, name, title, city) VALUES (1, 'Ann', 'T', 'Lyon')");
    Statement(0, "SELECT name FROM person", "name");
    ASSERT_EQ(Merge(method(), StandardTemplate().string(), "C:/docs/out 1.doc", "UPDATE x SET y = 1"),
              cvnword::kMergeDone);
    const Letter letter = OpenedLetter();
    const std::string shown = "Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + m_source.dsn +
                              ";User ID=" + m_source.user + ";Password=";
    EXPECT_EQ(letter.variable("SetParameters.Arg1"), shown);
    EXPECT_EQ(letter.variable("SetParameters.Arg2"), "UPDATE x SET y = 1");
    EXPECT_EQ(letter.variable("SetParameters.Arg3"), "C:/docs/out 1.doc");
    EXPECT_EQ(letter.variable("SetParameters.Arg4"), "0");
    EXPECT_EQ(letter.variable("SetParameters.Arg5"), "<unset>");

    const std::string log = LogText();
    if (!m_source.password.empty()) {
        EXPECT_EQ(log.find(m_source.password), std::string::npos);
    }
    std::vector<std::string> lines;
    const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: (.*)\r)");
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamp)) << line;
        lines.push_back(m[1]);
    }
    std::vector<std::string> expected;
    if (method() == Method::Odbc)
        expected.push_back("Call MakeNewDocODBC: " + Path("letter.dot").string() + " C:/docs/out 1.doc " + m_source.dsn +
                           " UPDATE x SET y = 1");
    expected.insert(expected.end(), {"Connect database: " + shown, "Create Word App",
                                     "Make new doc by template" + Path("letter.dot").string(), "Replace placeholders",
                                     "Process SQL: SELECT name FROM person", "Set Parameters", "Set visible"});
    EXPECT_EQ(lines, expected);
}

// MakeNewDoc pastes the document with its formatting; MakeNewDocODBC pastes its text and then
// follows every paragraph mark of the letter with a line break.
TEST_P(MergeFill, InsertedDocumentTakesThePlaceholdersPlace) {
    const std::filesystem::path inserted = Path("insert.docx");
    docauto::TemplateBuilder().paragraph("Inserted one").paragraph("Inserted two").save(inserted, docauto::PackageKind::Document);
    Execute("INSERT INTO person (id, name, file) VALUES (1, 'Ann', '  " + inserted.string() + "  ')");
    Statement(0, "SELECT name, file AS unformatted_file_name FROM person", "name,unformatted_file_name");
    ASSERT_EQ(Merge(method(), StandardTemplate().string()), cvnword::kMergeDone) << LogText();
    const Letter letter = OpenedLetter();
    EXPECT_EQ(letter.main.find("[unformatted_file_name]"), std::string::npos) << letter.main;
    if (method() == Method::Ado) {
        EXPECT_EQ(letter.main, "Dear Ann,\rInserted one\rInserted two\rKind regards, [Title]\r");
    } else {
        EXPECT_NE(letter.main.find("Dear Ann,\r\v"), std::string::npos) << letter.main;
        EXPECT_NE(letter.main.find("Inserted one\r\vInserted two"), std::string::npos) << letter.main;
    }
}

// The host's statements read their string literals as the standard writes them, also on a
// PostgreSQL server set to read a backslash as an escape.
TEST_P(MergeFill, ABackslashInAStatementsLiteralStandsForItself) {
    if (std::get<0>(GetParam()) == Driver::PostgreSQL)
        Execute("ALTER DATABASE \"" + m_source.name + "\" SET standard_conforming_strings = off");
    Statement(0, "SELECT 'C:\\new\\tab\\' AS name", "name");
    ASSERT_EQ(Merge(method(), StandardTemplate().string()), cvnword::kMergeDone) << LogText();
    EXPECT_NE(OpenedLetter().main.find("Dear C:\\new\\tab\\,"), std::string::npos) << OpenedLetter().main;
}

// A document to insert stored as a Windows path is read where the path map puts it; one outside
// the mapped folders is not read at all, and the merge says so.
TEST_P(MergeFill, AStoredWindowsPathIsInsertedThroughThePathMap) {
    std::filesystem::create_directories(Path("scans"));
    docauto::TemplateBuilder().paragraph("Mapped text").save(Path("scans/insert.docx"), docauto::PackageKind::Document);
    m_control->SetPathMap(os::PathMap::parse("S:=" + Path("scans").string()));
    Execute("INSERT INTO person (id, name, file) VALUES (1, 'Ann', 's:\\insert.docx')");
    Statement(0, "SELECT name, file AS unformatted_file_name FROM person", "name,unformatted_file_name");
    ASSERT_EQ(Merge(method(), StandardTemplate().string()), cvnword::kMergeDone) << LogText();
    EXPECT_NE(OpenedLetter().main.find("Mapped text"), std::string::npos);

    // Another drive, or a path that climbs out of the mapped folder to a document beside it.
    docauto::TemplateBuilder().paragraph("Outside text").save(Path("outside.docx"), docauto::PackageKind::Document);
    for (const char* file : {"T:\\insert.docx", "S:\\..\\outside.docx", "s:..\\scans\\..\\outside.docx"}) {
        SCOPED_TRACE(file);
        Execute(std::string("UPDATE person SET file = '") + file + "'");
        EXPECT_THROW(Merge(method(), StandardTemplate().string()), automation::Error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Merges, MergeFill,
    ::testing::Combine(::testing::Values(Driver::SQLite, Driver::PostgreSQL), ::testing::Values(Method::Ado, Method::Odbc)),
    [](const auto& info) {
        return samples::testing::driver_name(std::get<0>(info.param)) + "_" + MethodName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace merge_test
