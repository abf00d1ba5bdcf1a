// Each test gets a session desktop folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "test_support.h"

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() : desktop_env_("CORVANE_DESKTOP_DIR", folder_ / "desktop") {}
  std::filesystem::path desktop() const { return folder_ / "desktop"; }

  os_test::TempFolder folder_;

 private:
  os_test::ScopedEnv desktop_env_;
};
