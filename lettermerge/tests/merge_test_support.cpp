/*
 * Shared fixture for the merge tests: each test gets a temporary folder, a scripted dialog service
 * held for the fixture's life, and a control that writes its log and its letters inside that
 * folder. UseDatabase must come before Execute or Merge, since both connect through m_source. The
 * template helpers write files, Merge and MergeWith call one of the two merge methods, and
 * LettersWritten, OpenedLetter and LogText read the results back.
 */
#include "merge_test_support.h"

#include <fstream>
#include <sstream>

#include "docauto/application.h"
#include "odbc_session.h"

namespace merge_test {

namespace fs = std::filesystem;

std::string MethodName(Method m) { return m == Method::Ado ? "MakeNewDoc" : "MakeNewDocODBC"; }

// Reopens the saved letter on each call; an absent variable reads as "<unset>", which tests
// compare against.
std::string Letter::variable(const std::string& name) const {
    docauto::Application reader;
    const auto value = reader.documents().open(path).variable(name);
    return value ? *value : "<unset>";
}

void MergeTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    m_dialogScope = std::make_unique<ui::ScopedDialogService>(m_dialogs);
    m_control = std::make_unique<CCvnwordCtrl>(Path("cvnword.log"));
    m_control->SetLetterOptions({Path("letters"), &m_opener});
    m_control->SetDebugMode(true);
}

bool MergeTest::UseDatabase(samples::testing::Driver driver) {
    std::string why;
    // Returns false when no fresh database can be made, so callers can skip.
    auto source = samples::testing::fresh_database(driver, &why);
    if (!source) return false;
    m_source = *source;
    // note is wide enough for the 6000-character value the fill test inserts.
    Execute("CREATE TABLE person (id INTEGER, name VARCHAR(200), title VARCHAR(200), city VARCHAR(200), "
            "note VARCHAR(8000), file VARCHAR(400))");
    return true;
}

void MergeTest::Execute(const std::string& sql) {
    // A new session per statement, connected with the source's own user and password.
    samples::docbase::OdbcSession session(
        samples::docbase::dsn_connection_text(m_source.dsn, m_source.user, m_source.password));
    session.execute(sql);
}

fs::path MergeTest::Path(const std::string& name) const { return fs::path(m_dir.path().toStdString()) / name; }

fs::path MergeTest::WriteTemplate(const docauto::TemplateBuilder& builder, const std::string& name) {
    const fs::path path = Path(name);
    fs::create_directories(path.parent_path());
    builder.save(path);
    return path;
}

fs::path MergeTest::StandardTemplate(const std::string& name, const std::string& footer) {
    docauto::TemplateBuilder builder;
    // "[na" and "me]," sit in two runs, the second one bold, so [name] is only found across runs.
    // "[Title]" differs in case from the title column.
    builder.body_xml("<w:p><w:r><w:t xml:space=\"preserve\">Dear [na</w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
                     "<w:t>me],</w:t></w:r></w:p>")
        .paragraph("[unformatted_file_name]")
        .paragraph("Kind regards, [Title]")
        .header("Re: [title]")
        .footer(footer)
        .declare_macro("SetParameters");
    return WriteTemplate(builder, name);
}

int32_t MergeTest::Merge(Method method, const std::string& templates, const std::string& document,
                         const std::string& updateSql) {
    if (method == Method::Ado)
        return m_control->MakeNewDoc(templates, document, m_source.dsn, updateSql, m_source.user, m_source.password);
    return m_control->MakeNewDocODBC(templates, document, m_source.dsn, updateSql, m_source.user, m_source.password);
}

int32_t MergeTest::MergeWith(Method method, const std::string& templates, const std::string& dsn,
                             const std::string& user, const std::string& password) {
    // Fixed document and update texts, for tests that vary only the connection.
    if (method == Method::Ado) return m_control->MakeNewDoc(templates, "d", dsn, "u", user, password);
    return m_control->MakeNewDocODBC(templates, "d", dsn, "u", user, password);
}

std::vector<fs::path> MergeTest::LettersWritten() const {
    std::vector<fs::path> files;
    std::error_code error;
    // The error_code form makes a missing letters folder give an empty list instead of throwing.
    for (fs::directory_iterator it(Path("letters"), error), end; !error && it != end; it.increment(error))
        files.push_back(it->path());
    return files;
}

Letter MergeTest::OpenedLetter() {
    Letter letter;
    // Records a failure unless exactly one letter was opened and one written; with another opener
    // count it returns an empty Letter.
    EXPECT_EQ(m_opener.opened.size(), 1u);
    EXPECT_EQ(LettersWritten().size(), 1u);
    if (m_opener.opened.size() != 1) return letter;
    letter.path = m_opener.opened[0];
    docauto::Application reader;
    const docauto::Document doc = reader.documents().open(letter.path);
    letter.main = doc.text(docauto::Story::Main);
    letter.headers = doc.text(docauto::Story::Headers);
    letter.footers = doc.text(docauto::Story::Footers);
    return letter;
}

std::string MergeTest::LogText() const {
    // A missing log reads as an empty string.
    std::ifstream in(Path("cvnword.log"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace merge_test
