// What the installed functions' tests share: a temporary folder that is also the opened
// application, environment settings undone at the end, and small file helpers.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "test_support.h"

namespace installed_test {

namespace fs = std::filesystem;

using os_test::read_text;
using os_test::ScopedEnv;
using os_test::TempFolder;
using os_test::write_text;

inline void write_program(const std::string& path, const std::string& script) {
  write_text(path, "#!/bin/sh\n" + script + "\n");
  ::chmod(path.c_str(), 0755);
}

// The installed functions take their texts as char*; none of them writes into an argument.
inline char* c_arg(const std::string& text) { return const_cast<char*>(text.c_str()); }

inline int count_in_trace(const std::string& line) {
  auto lines = runtime::trace();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

inline std::vector<std::string> field_values(const std::string& field, int occurrences) {
  std::vector<std::string> values;
  for (int i = 1; i <= occurrences; ++i) values.push_back(runtime::field_text(field, i));
  return values;
}

// A test with the runtime holding an application in a temporary folder of its own.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(runtime::open_application(app.path(), &error)) << error;
    runtime::clear_trace();
  }
  void TearDown() override { runtime::close_application(); }

  TempFolder app;
};

}  // namespace installed_test
