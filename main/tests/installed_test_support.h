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

namespace installed_test {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "corvmain_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = ::getenv(name.c_str())) old_ = old;
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

inline void write_text(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
