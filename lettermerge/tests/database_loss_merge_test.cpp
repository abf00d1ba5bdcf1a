// The PostgreSQL server killed during a merge (while its statement waits in the server) and
// before one: each way the merge ends with a clear failure (its result with the message or log
// line, or the automation error) within the connection's time-outs, no letter is left, the
// window thread goes on answering, and once the server is back the next merge makes the letter
// from the right row.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>

#include "automation/error.h"
#include "merge_result.h"
#include "merge_test_support.h"
#include "private_pg_cluster.h"

namespace merge_test {
namespace {

using namespace std::chrono_literals;
using samples::testing::Driver;
using samples::testing::LossWhenBlocked;
using samples::testing::PrivatePgCluster;
using samples::testing::PrivatePgClusterEnvironment;
using samples::testing::SaysConnectionLost;
using samples::testing::TableLock;
using Clock = std::chrono::steady_clock;

bool SaysCannotConnect(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text.find("could not connect") != std::string::npos || text.find("connection refused") != std::string::npos ||
           text.find("no such file") != std::string::npos;
}

class MergeLoss : public MergeTest, public ::testing::WithParamInterface<Method> {
protected:
    void SetUp() override {
        MergeTest::SetUp();
        std::string why;
        m_cluster = PrivatePgClusterEnvironment::Cluster(&why);
        if (!m_cluster) GTEST_SKIP() << why;
        ASSERT_TRUE(UseDatabase(Driver::PostgreSQL));
        Execute("INSERT INTO person (id, name, title, city) VALUES (1, 'Ann', 'Dr', 'Lyon'), (2, 'Bob', 'Mr', 'Gent')");
    }

    // The merge's failure text: the automation error's, else the message boxes', else the log's.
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
        for (const auto& r : m_dialogs.Records()) ending.text += r.text;
        return ending;
    }

    PrivatePgCluster* m_cluster = nullptr;
};

TEST_P(MergeLoss, EndsClearlyAndTheNextMergeAfterTheRestartMakesTheLetter) {
    struct Case {
        const char* name;
        bool whileTheStatementRuns;  // else the server is down when the merge starts
    };
    const Case cases[] = {
        {"killed while the merge's statement waits in the server", true},
        {"down when the merge starts", false},
    };
    const std::string templates = StandardTemplate().string();
    m_control->SqlInit(0, "SELECT name, title, city FROM person WHERE id = 1");
    m_control->SelectInit(0, "name,title,city");
    QWidget window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.Clear();
        std::filesystem::remove(Path("cvnword.log"));
        Clock::time_point stopped;
        Ending ending;
        if (c.whileTheStatementRuns) {
            TableLock lock(m_source, "person");
            LossWhenBlocked loss(*m_cluster, m_source);
            ending = RunMerge(templates);
            ASSERT_TRUE(loss.Join()) << loss.Failure();
            stopped = loss.StopTime();
        } else {
            m_cluster->StopImmediately();
            stopped = Clock::now();
            ending = RunMerge(templates);
        }
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopped);
        std::cout << "[ figure ] " << MethodName(GetParam()) << ", " << c.name << ": the merge ended " << took.count()
                  << " ms after the server died\n";

        // The data-access merge answers 1 with a message box; the ODBC merge raises the
        // statement's error, or answers 1 with a log line when it cannot connect.
        const std::string log = LogText();
        if (c.whileTheStatementRuns) {
            if (GetParam() == Method::Ado) {
                EXPECT_EQ(ending.result, cvnword::kMergeFailed);
                EXPECT_NE(log.find("Quit by exception"), std::string::npos) << log;
            } else {
                EXPECT_TRUE(ending.raised);
            }
            EXPECT_TRUE(SaysConnectionLost(ending.text)) << ending.text;
        } else {
            EXPECT_FALSE(ending.raised) << ending.text;
            EXPECT_EQ(ending.result, cvnword::kMergeFailed);
            EXPECT_TRUE(SaysCannotConnect(GetParam() == Method::Ado ? ending.text : log)) << ending.text << log;
        }
        EXPECT_TRUE(LettersWritten().empty()) << "a letter was left behind";
        EXPECT_TRUE(m_opener.opened.empty());

        bool answered = false;
        QTimer::singleShot(0, &window, [&] { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 60000)) << "the window thread does not answer";

        m_cluster->Restart();
        m_dialogs.Clear();
        const Ending after = RunMerge(templates);
        EXPECT_FALSE(after.raised) << after.text;
        ASSERT_EQ(after.result, cvnword::kMergeDone) << after.text << LogText();
        const Letter letter = OpenedLetter();
        EXPECT_NE(letter.main.find("Dear Ann,"), std::string::npos) << letter.main;
        EXPECT_EQ(letter.headers, "Re: Dr\r");
        std::filesystem::remove_all(Path("letters"));
        m_opener.opened.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, MergeLoss, ::testing::Values(Method::Ado, Method::Odbc),
                         [](const auto& info) { return MethodName(info.param); });

}  // namespace
}  // namespace merge_test
