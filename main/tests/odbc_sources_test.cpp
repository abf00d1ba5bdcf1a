/*
 * Checks getODBCDataSourceNames, which writes into a field the names of the data sources whose
 * driver name begins with a prefix. The fixture points the system ODBC folder at the project's
 * scripts/odbc drivers and the user file at a temporary odbc.ini with four sources. The one with a
 * name over 30 characters comes back cut to 29.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "installed_test_support.h"
#include "module.h"

namespace {

using namespace installed_test;

std::string project_odbc_folder() {
  // Three parent_path steps go from this file up through tests and main to the project root.
  return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "scripts/odbc").string();
}

// The project's drivers, and data sources of the test's own in a user odbc.ini.
class OdbcSourcesTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    write_text(user_ini,
               "[Documents]\nDriver=SQLite3\nDatabase=" + folder / "docs.db" +
                   "\n\n"
                   "[Archive]\nDriver=PostgreSQL Unicode\nServername=localhost\n\n"
                   "[Scratch]\nDriver=SQLite3\nDatabase=" + folder / "scratch.db" +
                   "\n\n"
                   "[A_data_source_name_longer_than_thirty]\nDriver=SQLite3\n");
  }
  TempFolder folder;
  std::string user_ini = folder / "odbc.ini";
  ScopedEnv system_folder{"ODBCSYSINI", project_odbc_folder()};
  ScopedEnv user_file{"ODBCINI", user_ini};
};

TEST_F(OdbcSourcesTest, ListsTheSourcesWhoseDriverStartsWithThePrefix) {
  struct Case {
    const char* prefix;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"", {"Documents", "Archive", "Scratch", "A_data_source_name_longer_tha"}},
      {"SQLite", {"Documents", "Scratch", "A_data_source_name_longer_tha"}},
      {"PostgreSQL", {"Archive"}},
      {"sqlite", {}},  // case-sensitive
      {"Oracle", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    // Reopened for every prefix so that names left in the field by the previous case are not
    // counted.
    runtime::close_application();
    ASSERT_TRUE(runtime::open_application(app.path()));
    EXPECT_EQ(getODBCDataSourceNames(c_arg(c.prefix), c_arg("sources")), 0);
    std::vector<std::string> written;
    // Occurrences are read until the first empty one, which follows the last name written.
    for (int i = 1; !runtime::field_text("sources", i).empty(); ++i) written.push_back(runtime::field_text("sources", i));
    EXPECT_EQ(written, c.names);
  }
}

}  // namespace
