#include "hook_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/session.h"
#include "test_support.h"

namespace {

class HookStateTest : public ::testing::Test {
 protected:
  os_test::TempFolder folder_;
  os_test::ScopedEnv desktop_{"CORVANE_DESKTOP_DIR", folder_ / "desktop"};

  void plant(const std::string& name, const std::string& text) {
    std::ofstream(desktop::session_subfolder("cvnhook") / name, std::ios::binary) << text;
  }
};

TEST_F(HookStateTest, AStateWrittenReadsBackForItsHookAndWindow) {
  ASSERT_TRUE(cvnhook::write_state({5, 900, 1}));
  const auto state = cvnhook::read_state(5);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->window, 900u);
  EXPECT_EQ(state->exit_value, 1);
  ASSERT_TRUE(cvnhook::state_for_window(900).has_value());
  EXPECT_EQ(cvnhook::state_for_window(900)->hook, 5u);
  cvnhook::remove_state(5);
  EXPECT_FALSE(cvnhook::read_state(5).has_value());
}

// A state file tells of the hook it is named after: one that names another hook is no state,
// neither of its name's hook (whose exit value it would give) nor for its window (whose hook,
// another one, would be uninstalled).
TEST_F(HookStateTest, AFileThatTellsOfAnotherHookIsNoState) {
  plant("5.state", "hook=7\nwindow=900\nexit=1\nend=1\n");
  EXPECT_FALSE(cvnhook::read_state(5).has_value());
  EXPECT_FALSE(cvnhook::read_state(7).has_value());
  EXPECT_FALSE(cvnhook::state_for_window(900).has_value());
  plant("8.state", "hook=8\nwindow=900\nexit=1\nend=1\n");
  ASSERT_TRUE(cvnhook::state_for_window(900).has_value());
  EXPECT_EQ(cvnhook::state_for_window(900)->hook, 8u);
}

}  // namespace
