// Connecting for a merge: a data source that cannot be reached is a reported failure, and no
// host value (data source, user, password) can change what the connection text says or show
// the password anywhere.
#include <fstream>
#include <regex>

#include "merge_result.h"
#include "merge_test_support.h"

namespace merge_test {
namespace {

using samples::testing::Driver;

class MergeConnect : public MergeTest, public ::testing::WithParamInterface<Driver> {
protected:
    void SetUp() override {
        MergeTest::SetUp();
        if (!UseDatabase(GetParam())) GTEST_SKIP() << "database server not running";
        Execute("INSERT INTO person (id, name) VALUES (1, 'Ann')");
        m_control->SqlInit(0, "SELECT name FROM person");
        m_control->SelectInit(0, "name");
        StandardTemplate();
    }

    std::vector<std::string> MessageBoxes() const {
        std::vector<std::string> texts;
        for (const auto& r : m_dialogs.Records())
            if (r.kind == ui::ScriptedDialogService::Record::Kind::MessageBox) texts.push_back(r.text);
        return texts;
    }
};

TEST_P(MergeConnect, UnreachableDataSourceIsAReportedFailure) {
    const std::string templates = Path("letter.dot").string();
    struct Case {
        const char* name;
        std::string dsn, user;
    } cases[] = {
        {"unknown data source", "corvane_no_such_dsn", m_source.user},
        {"data source with more keywords", m_source.dsn + ";DSN=corvane_no_such_dsn", m_source.user},
        {"data source in quotes", "\"" + m_source.dsn + "\"", m_source.user},
        {"user with more keywords", m_source.dsn, "x;DSN=corvane_no_such_dsn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Method method : {Method::Ado, Method::Odbc}) {
            SCOPED_TRACE(MethodName(method));
            // The embedded driver checks no login: a user name alone cannot make it fail.
            if (GetParam() == Driver::SQLite && method == Method::Ado && std::string(c.name).rfind("user", 0) == 0) continue;
            m_dialogs.Clear();
            std::filesystem::remove(Path("cvnword.log"));
            EXPECT_EQ(MergeWith(method, templates, c.dsn, c.user, "pw;secret"), cvnword::kMergeFailed) << LogText();
            const std::string log = LogText();
            EXPECT_EQ(log.find("secret"), std::string::npos) << log;
            if (method == Method::Ado) {
                EXPECT_NE(log.find("Failed to connect database"), std::string::npos) << log;
                ASSERT_EQ(MessageBoxes().size(), 1u);
                EXPECT_FALSE(MessageBoxes()[0].empty());
            } else {
                EXPECT_NE(log.find("Can't connect to database\r\n"), std::string::npos) << log;
                EXPECT_TRUE(MessageBoxes().empty());
            }
            // The driver's reason follows as one line: every line carries its time.
            static const std::regex stamped("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: [^\\r\\n]*\\r\\n");
            std::string rest = log;
            std::smatch line;
            while (std::regex_search(rest, line, stamped, std::regex_constants::match_continuous))
                rest = line.suffix();
            EXPECT_EQ(rest, "") << log;
            EXPECT_EQ(log.find("Create Word App"), std::string::npos);
            EXPECT_TRUE(LettersWritten().empty());
        }
    }
}

// A password that holds the connection text's separator reaches no keyword: the data-access
// merge hands it to the driver manager whole (the embedded driver then takes any password, a
// server refuses this one), the ODBC merge refuses it.
TEST_P(MergeConnect, PasswordWithSeparatorsAddsNoKeyword) {
    const std::filesystem::path elsewhere = Path("elsewhere.sqlite");
    const std::string password = "p;Database=" + elsewhere.string() + ";x=\"y\"";
    const int32_t ado = MergeWith(Method::Ado, Path("letter.dot").string(), m_source.dsn, m_source.user, password);
    EXPECT_EQ(ado, GetParam() == Driver::SQLite ? cvnword::kMergeDone : cvnword::kMergeFailed) << LogText();
    EXPECT_EQ(MergeWith(Method::Odbc, Path("letter.dot").string(), m_source.dsn, m_source.user, password),
              cvnword::kMergeFailed);
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_EQ(LogText().find("Database="), std::string::npos) << LogText();
    if (ado == cvnword::kMergeDone) {
        const Letter letter = OpenedLetter();
        EXPECT_NE(letter.main.find("Dear Ann,"), std::string::npos);
        const std::string macroText = letter.variable("SetParameters.Arg1");
        EXPECT_EQ(macroText.find("Database="), std::string::npos) << macroText;
        EXPECT_EQ(macroText.substr(macroText.size() - 9), "Password=");
    }
}

// The template is chosen before anything else: a cancelled choice makes no connection.
TEST_P(MergeConnect, CancelledChoiceConnectsToNothing) {
    for (Method method : {Method::Ado, Method::Odbc}) {
        std::filesystem::remove(Path("cvnword.log"));
        EXPECT_EQ(MergeWith(method, Path("no-such-folder").string(), "corvane_no_such_dsn", "", ""),
                  cvnword::kMergeCancelled);
        EXPECT_EQ(LogText().find("Connect database"), std::string::npos) << LogText();
    }
}

class MergeFileDataSource : public MergeTest {
protected:
    void SetUp() override {
        MergeTest::SetUp();
        ASSERT_TRUE(UseDatabase(Driver::SQLite));
        Execute("INSERT INTO person (id, name) VALUES (1, 'Ann')");
        m_control->SqlInit(0, "SELECT name FROM person");
        m_control->SelectInit(0, "name");
        StandardTemplate();
    }
};

// A name ending in ".dsn" (any case) is a file data source; its path keeps its case.
// (The driver manager finds the file only by a lower-case ".dsn".)
TEST_F(MergeFileDataSource, NamedByItsPath) {
    const std::filesystem::path file = Path("main.dsn");
    {
        std::ofstream dsn(file);
        dsn << "[ODBC]\nDRIVER=SQLite3\nDATABASE=" << m_source.name << "\n";
    }
    for (Method method : {Method::Ado, Method::Odbc}) {
        SCOPED_TRACE(MethodName(method));
        m_opener.opened.clear();
        std::filesystem::remove_all(Path("letters"));
        std::filesystem::remove(Path("cvnword.log"));
        ASSERT_EQ(MergeWith(method, Path("letter.dot").string(), file.string(), "", ""), cvnword::kMergeDone) << LogText();
        EXPECT_NE(OpenedLetter().main.find("Dear Ann,"), std::string::npos);
        EXPECT_NE(LogText().find("Connect database: Provider=MSDASQL.1;Persist Security Info=False;FILEDSN=" + file.string() +
                                 ";User ID=;Password=\r\n"),
                  std::string::npos)
            << LogText();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, MergeConnect, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

}  // namespace
}  // namespace merge_test
