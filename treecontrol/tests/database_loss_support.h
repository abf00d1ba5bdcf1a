// What the tree's database-loss tests share: a fresh document base on the program's own
// PostgreSQL cluster, and whether the window thread still answers.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <string>

#include "fill_test_support.h"
#include "odbc_session.h"
#include "private_pg_cluster.h"

namespace tree_loss_test {

// Whether the window thread runs a call posted to it within the time.
inline bool WindowAnswers(QWidget& window, std::chrono::milliseconds within) {
    bool answered = false;
    QTimer::singleShot(0, &window, [&] { answered = true; });
    return QTest::qWaitFor([&] { return answered; }, static_cast<int>(within.count()));
}

class LossTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_cluster = samples::testing::PrivatePgClusterEnvironment::Cluster(&why);
        if (!m_cluster) GTEST_SKIP() << why;
        auto db = samples::testing::fresh_database(samples::testing::Driver::PostgreSQL, &why);
        ASSERT_TRUE(db) << why;
        m_db = *db;
        samples::testing::create_document_schema(m_db);
    }

    void Execute(const std::string& sql) { samples::docbase::OdbcSession(tree_test::Login(m_db)).execute(sql); }

    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> values;
        samples::docbase::OdbcSession session(tree_test::Login(m_db));
        for (const auto& row : session.query(sql)) values.push_back(row[0].value_or(""));
        return values;
    }

    samples::testing::PrivatePgCluster* m_cluster = nullptr;
    samples::testing::DataSource m_db;
};

}  // namespace tree_loss_test
