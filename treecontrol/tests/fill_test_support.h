// What the fill and expansion tests share: a fresh document base per test on each driver, a
// control in a host window that is initialised on it and filled, and the tree as text.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doc_tree_wnd.h"
#include "shell_test_support.h"
#include "test_databases.h"

namespace tree_test {

std::string Login(const samples::testing::DataSource& db);

class DocBaseTest : public ::testing::TestWithParam<samples::testing::Driver> {
protected:
    void SetUp() override;
    void Execute(const std::string& sql);
    void Init(shell_test::HostedControl& hosted);
    // Requery, then wait until the loader run has ended; false when it does not end in time.
    bool Fill(shell_test::HostedControl& hosted);

    samples::testing::DataSource m_db;
};

// Every node depth first, expanded or not: two blanks per level, then the text.
std::vector<std::string> TreeLines(const CDocTreeWnd& tree, ui::TreeItem under = {});

// The node reached by texts from the roots ("Patients/Ann Smith/Letter"); none when missing.
ui::TreeItem FindNode(const CDocTreeWnd& tree, const std::string& path);

// Texts of a node's children.
std::vector<std::string> ChildTexts(const CDocTreeWnd& tree, ui::TreeItem node);

std::string DriverName(const ::testing::TestParamInfo<samples::testing::Driver>& info);

}  // namespace tree_test
