/*
 * Tests the desktop hooks with the test hook library: loading it by path and finding its exports,
 * installing message-filter hooks by export name, calling them until one deals with a message, and
 * uninstalling them. It also checks that the record of a hook whose process has ended is dropped.
 * Each test has its own session folder, so hooks and records never reach another test.
 */
#include "desktop/hooks.h"

#include "desktop/session.h"

#include <filesystem>

#include "desktop_fixture.h"
#include "os/child_process.h"
#include "os/whole_file.h"

namespace {

using namespace desktop;

using HooksTest = DesktopTest;

TEST_F(HooksTest, LibrariesLoadByPathOnly) {
  EXPECT_TRUE(Library::load(TEST_HOOK_LIBRARY).has_value());
  EXPECT_FALSE(Library::load(folder_ / "missing.so").has_value());
  os_test::write_text(folder_ / "not-a-library.so", "text");
  EXPECT_FALSE(Library::load(folder_ / "not-a-library.so").has_value());
  EXPECT_FALSE(Library::last_load_error().empty());
  auto library = Library::load(TEST_HOOK_LIBRARY);
  EXPECT_NE(library->find_export("CountingHook"), nullptr);
  EXPECT_EQ(library->find_export("NoSuchExport"), nullptr);
}

TEST_F(HooksTest, MessageFilterHooksSeeMenuMessagesUntilUninstalled) {
  auto library = Library::load(TEST_HOOK_LIBRARY);
  ASSERT_TRUE(library.has_value());
  // An export the library lacks gives handle 0 and installs nothing, so the list below holds just
  // two hooks.
  EXPECT_EQ(install_hook(kMessageFilterHook, *library, "NoSuchExport"), 0u);
  const HookHandle first = install_hook(kMessageFilterHook, *library, "CountingHook");
  const HookHandle second = install_hook(kMessageFilterHook, *library, "CountingHook");
  ASSERT_NE(first, 0u);
  const auto hooks = installed_hooks(kMessageFilterHook);
  ASSERT_EQ(hooks.size(), 2u);
  // The list is newest first: second was installed last.
  EXPECT_EQ(hooks[0].handle, second);
  EXPECT_EQ(hooks[0].library, std::filesystem::absolute(TEST_HOOK_LIBRARY));
  EXPECT_TRUE(installed_hooks(kMessageFilterHook + 1).empty());

  auto calls = reinterpret_cast<int (*)()>(library->find_export("CountingHookCalls"));
  const int before = calls();
  EXPECT_TRUE(call_message_filter_hooks(kMenuFilterCode, Message{1, kCommandMessage, 7, 0}));
  EXPECT_EQ(calls(), before + 1);  // the first hook dealt with it: the second is not asked
  // CountingHook deals with command 7 only, so for command 8 both hooks are asked and the count
  // grows by two.
  EXPECT_FALSE(call_message_filter_hooks(kMenuFilterCode, Message{1, kCommandMessage, 8, 0}));
  EXPECT_EQ(calls(), before + 3);

  EXPECT_TRUE(uninstall_hook(first));
  EXPECT_TRUE(uninstall_hook(second));
  // A handle already uninstalled is refused.
  EXPECT_FALSE(uninstall_hook(second));
  // With no hook left, no call is made and the count stays put.
  EXPECT_FALSE(call_message_filter_hooks(kMenuFilterCode, Message{1, kCommandMessage, 7, 0}));
  EXPECT_EQ(calls(), before + 3);
}

TEST_F(HooksTest, HooksOfEndedProcessesAreGone) {
  auto ended = os::ChildProcess::start({"true"});
  ASSERT_TRUE(ended.started());
  ended.wait();
  // A hook record in the session's hooks folder that names the pid of a process already waited
  // for. Listing must skip it and delete its file.
  const std::string left = (desktop::session_subfolder("hooks") / "99.hook").string();
  ASSERT_TRUE(os::write_whole_file(left, "handle=99\ntype=6\npid=" + std::to_string(ended.pid()) +
                                             "\nstarted=1\ninstalled=1\nlibrary=" TEST_HOOK_LIBRARY
                                             "\nprocedure=CountingHook\nend=1\n"));
  EXPECT_TRUE(installed_hooks(kMessageFilterHook).empty());
  EXPECT_FALSE(std::filesystem::exists(left));
}

}  // namespace
