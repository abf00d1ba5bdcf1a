// The PostgreSQL server frozen (its processes stopped with SIGSTOP: connections stay up and
// nothing answers) while a merge's statement waits in it, and before a merge connects: both
// merges end within the connection's time-outs with their usual failure, no letter is left, the
// window thread goes on answering, and once the server goes on the next merge makes the letter
// and the connections given up are freed.
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <iostream>

#include "ado/connection.h"
#include "automation/error.h"
#include "merge_result.h"
#include "merge_test_support.h"
#include "odbc_link.h"
#include "private_pg_cluster.h"

namespace merge_test {
namespace {

using namespace std::chrono_literals;
using samples::testing::Driver;
using samples::testing::FreezeWhenRunning;
using samples::testing::FrozenServer;
using samples::testing::PrivatePgCluster;
using samples::testing::PrivatePgClusterEnvironment;
using Clock = std::chrono::steady_clock;

// Short time-outs keep the test quick; the statement time-out leaves the freezing watcher far
// more time than it needs to catch the statement in the server.
const DbWaits kTestWaits{std::chrono::seconds(3), std::chrono::seconds(5), std::chrono::milliseconds(1000)};
const ado::Timeouts kTestAdoTimeouts{3, 5, std::chrono::milliseconds(1000)};
constexpr auto kGenerous = 60s;

bool SaysNoAnswer(const std::string& text) {
    return text.find("did not answer") != std::string::npos || text.find("timeout expired") != std::string::npos;
}

class MergeFreeze : public MergeTest, public ::testing::WithParamInterface<Method> {
protected:
    void SetUp() override {
        m_waits = ProcessDbWaits();
        m_adoTimeouts = ado::ProcessTimeouts();
        SetProcessDbWaits(kTestWaits);
        ado::SetProcessTimeouts(kTestAdoTimeouts);
        MergeTest::SetUp();
        std::string why;
        m_cluster = PrivatePgClusterEnvironment::Cluster(&why);
        if (!m_cluster) GTEST_SKIP() << why;
        ASSERT_TRUE(UseDatabase(Driver::PostgreSQL));
        Execute("INSERT INTO person (id, name, title, city) VALUES (1, 'Ann', 'Dr', 'Lyon'), (2, 'Bob', 'Mr', 'Gent')");
    }

    void TearDown() override {
        if (m_cluster) m_cluster->Thaw();
        const auto deadline = Clock::now() + kGenerous;
        const auto givenUp = [] { return COdbcLink::GivenUpLinks() + ado::Connection::given_up_connections(); };
        while (givenUp() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(givenUp(), 0) << "a connection given up was never freed";
        SetProcessDbWaits(m_waits);
        ado::SetProcessTimeouts(m_adoTimeouts);
    }

    // The merge's failure text: the automation error's, the message boxes' and the log's.
    struct Ending {
        bool raised = false;
        int32_t result = -1;
        std::string text;
    };
    Ending RunMerge(const std::string& templates) {
        Ending ending;
        try {
            ending.result = Merge(GetParam(), templates);
        } catch (const automation::Error& e) {
            ending.raised = true;
            ending.text = e.description();
        }
        for (const auto& r : m_dialogs.Records()) ending.text += "|" + r.text;
        ending.text += "|" + LogText();
        return ending;
    }

    PrivatePgCluster* m_cluster = nullptr;
    DbWaits m_waits;
    ado::Timeouts m_adoTimeouts;
};

TEST_P(MergeFreeze, EndsWithItsUsualFailureAndTheNextMergeMakesTheLetter) {
    struct Case {
        const char* name;
        bool whileTheStatementRuns;  // else the server is frozen when the merge starts
    };
    const Case cases[] = {
        {"frozen while the merge's statement waits in the server", true},
        {"frozen when the merge starts", false},
    };
    const std::string templates = StandardTemplate().string();
    m_control->SelectInit(0, "name,title,city");
    QWidget window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.Clear();
        std::filesystem::remove(Path("cvnword.log"));
        Ending ending;
        Clock::time_point frozenAt;
        if (c.whileTheStatementRuns) {
            m_control->SqlInit(0, "SELECT name, title, city FROM person, pg_sleep(120) WHERE id = 1");
            FreezeWhenRunning freeze(*m_cluster, m_source, "pg_sleep");
            ending = RunMerge(templates);
            ASSERT_TRUE(freeze.Join()) << freeze.Failure();
            frozenAt = freeze.FreezeTime();
        } else {
            m_control->SqlInit(0, "SELECT name, title, city FROM person WHERE id = 1");
            FrozenServer frozen(*m_cluster);
            frozenAt = Clock::now();
            ending = RunMerge(templates);
        }
        std::cout << "[ figure ] " << MethodName(GetParam()) << ", " << c.name << ": the merge ended "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - frozenAt).count()
                  << " ms after the server froze\n";

        if (c.whileTheStatementRuns && GetParam() == Method::Odbc) {
            // A statement that fails reaches the host as the call's automation error.
            EXPECT_TRUE(ending.raised) << ending.text;
        } else {
            EXPECT_FALSE(ending.raised) << ending.text;
            EXPECT_EQ(ending.result, cvnword::kMergeFailed) << ending.text;
        }
        if (c.whileTheStatementRuns && GetParam() == Method::Ado) {
            EXPECT_NE(ending.text.find("Quit by exception"), std::string::npos) << ending.text;
        }
        if (!c.whileTheStatementRuns) {
            EXPECT_NE(ending.text.find(GetParam() == Method::Ado ? "Failed to connect database" : "Can't connect"),
                      std::string::npos)
                << ending.text;
        }
        EXPECT_TRUE(SaysNoAnswer(ending.text)) << ending.text;
        EXPECT_TRUE(LettersWritten().empty()) << "a letter was left behind";
        EXPECT_TRUE(m_opener.opened.empty());
        bool answered = false;
        QTimer::singleShot(0, &window, [&] { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000)) << "the window thread does not answer";
    }

    m_control->SqlInit(0, "SELECT name, title, city FROM person WHERE id = 1");
    m_dialogs.Clear();
    const Ending after = RunMerge(templates);
    EXPECT_FALSE(after.raised) << after.text;
    ASSERT_EQ(after.result, cvnword::kMergeDone) << after.text;
    const Letter letter = OpenedLetter();
    EXPECT_NE(letter.main.find("Dear Ann,"), std::string::npos) << letter.main;
}

INSTANTIATE_TEST_SUITE_P(Methods, MergeFreeze, ::testing::Values(Method::Ado, Method::Odbc),
                         [](const auto& info) { return MethodName(info.param); });

}  // namespace
}  // namespace merge_test
