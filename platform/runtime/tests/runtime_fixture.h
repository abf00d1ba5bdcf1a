// A throw-away application folder for the runtime's tests, and a fixture that opens it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/sm.h"

namespace runtime_test {

// Creates a unique folder under the system temp folder with mkdtemp, which fills in the XXXXXX in
// place; if that fails, path() is empty. The destructor deletes the folder with everything inside
// it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corv_runtime_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    // Gives the owner full rights on the top folder before deleting, so remove_all can enter it.
    // The error_code overloads keep failures out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    // Creates parent folders first so names like data/x can be written; an existing file is
    // overwritten.
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream(file(name), std::ios::binary) << text;
  }

 private:
  std::string path_;
};

// Lines of the trace that begin with the prefix ("print: ", "error: ").
inline std::vector<std::string> traced(const std::string& prefix) {
  std::vector<std::string> out;
  // rfind at position 0 matches only at the start, so this keeps the lines that begin with the
  // prefix and cuts the prefix off.
  for (const auto& line : runtime::trace())
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  return out;
}

// True only when a trace line equals the whole text.
inline bool has_line(const std::string& line) {
  const auto lines = runtime::trace();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class RuntimeTest : public ::testing::Test {
 protected:
  // Resets the options, points the application folder at this test's temp folder and empties the
  // trace, so no state carries over from another test.
  void SetUp() override {
    runtime::options() = runtime::Options{};
    runtime::options().app_folder = app.path();
    runtime::clear_trace();
  }
  void TearDown() override {
    // Closes the application before resetting the options and the trace.
    runtime::close_application();
    runtime::options() = runtime::Options{};
    runtime::clear_trace();
  }

  // Writes the files and opens the folder as the application.
  bool open(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) app.write(name, text);
    std::string error;
    // The error text is reported through EXPECT while the result is returned, so a caller can
    // still ASSERT on it.
    const bool opened = runtime::open_application(app.path(), &error);
    EXPECT_TRUE(opened) << error;
    return opened;
  }

  TempFolder app;
};

}  // namespace runtime_test
