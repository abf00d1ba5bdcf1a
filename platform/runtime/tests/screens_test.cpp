// Screens and windows: entry and exit processing, window handles and placement, widget
// properties, and the screen file's checks.
#include <string>
#include <vector>

#include "runtime/windows.h"
#include "runtime_fixture.h"

namespace {

using runtime_test::has_line;
using runtime_test::RuntimeTest;
using runtime_test::traced;

// Each call to screen_hook adds screen:flags; SetUp empties it.
std::vector<std::string> hook_calls;

int screen_hook(char* screen, int flags) {
  hook_calls.push_back(std::string(screen) + ":" + std::to_string(flags));
  return 0;
}

class RuntimeScreensTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    hook_calls.clear();
  }
  // main has entry and exit procedures and a field special with two memos. popup has an entry
  // procedure that prints its window handle, and other has neither.
  bool open_app() {
    return open({
        {"main.scr", "title Main\nsize 30 10\nentry main_entry\nexit main_exit\n"
                     "text 0 1 Hello\nfield plain 1 1 8\nfield special 2 1 8\n  memo1 LYTEC\n  memo9 Y\n"},
        {"popup.scr", "size 20 4\nentry popup_entry\nfield answer 1 1 5\n  memo3 third\n"},
        {"other.scr", "field o 0 0 4\n"},
        {"screens.jpl", "proc main_entry(name, flags)\n  print \"entry \" & name & \" \" & flags\nend\n"
                        "proc main_exit(name, flags)\n  print \"exit \" & name & \" \" & flags\nend\n"
                        "proc popup_entry()\n  print \"popup handle \" & window_handle()\nend\n"},
    });
  }
};

TEST_F(RuntimeScreensTest, EntryAndExitRunTheHookAndTheScreensOwnProcedures) {
  ASSERT_TRUE(open_app());
  install_entry hook = {nullptr, reinterpret_cast<sm_function>(screen_hook), 0, SM_RESULT_INT, 0, 0};
  // Installs screen_hook as the default screen hook. It is then called for other too, which has no
  // procedures of its own.
  sm_install(SM_INSTALL_DEFAULT_SCREEN, &hook, nullptr);

  ASSERT_TRUE(runtime::open_screen("main"));
  ASSERT_TRUE(runtime::open_screen("other"));  // closes main first
  // Flag 1 marks entry and 2 marks exit. Opening other runs main's exit hook and exit procedure
  // before other's entry, and a screen's procedures get its name and the same flags.
  EXPECT_EQ(hook_calls, (std::vector<std::string>{"main:1", "main:2", "other:1"}));
  EXPECT_EQ(traced("print: "), (std::vector<std::string>{"entry main 1", "exit main 2"}));
  EXPECT_EQ(traced("screen: "), (std::vector<std::string>{"main", "other"}));
}

TEST_F(RuntimeScreensTest, MissingOrUnsafeScreenNamesAreErrorsThatLeaveTheCurrentScreen) {
  ASSERT_TRUE(open_app());
  ASSERT_TRUE(runtime::open_screen("main"));
  // Names with a path part are refused like missing ones; for the empty name the message carries
  // no name after the colon.
  for (const char* name : {"nosuch", "", "../main", "sub/main"}) {
    runtime::clear_trace();
    EXPECT_FALSE(runtime::open_screen(name)) << name;
    const std::string expected = *name ? std::string("Screen not found: ") + name : "Screen not found:";
    EXPECT_EQ(traced("error: "), std::vector<std::string>{expected});
    // A failed open leaves main as the current screen.
    EXPECT_EQ(runtime::current_screen(), "main");
  }
  EXPECT_EQ(sm_jwindow("&&nosuch"), -1);
}

TEST_F(RuntimeScreensTest, MalformedScreenFilesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error_part;
  } cases[] = {
      {"size 5 5\n", "line 1: size"},
      {"field a 1 1 5\nfield a 2 1 5\n", "line 2: field a is defined twice"},
      {"memo1 LYTEC\n", "must follow a field"},
      {"key NOKEY go()\n", "unknown key NOKEY"},
      {"wibble\n", "unknown keyword wibble"},
      {"field a 1 x 5\n", "line 1: field takes"},
  };
  ASSERT_TRUE(open_app());
  // bad.scr is rewritten for each case and opened by name, so each failure must give exactly one
  // error naming the line or the fault.
  for (const auto& c : cases) {
    runtime::clear_trace();
    app.write("bad.scr", c.text);
    EXPECT_FALSE(runtime::open_screen("bad"));
    ASSERT_EQ(traced("error: ").size(), 1u);
    EXPECT_NE(traced("error: ")[0].find(c.error_part), std::string::npos) << traced("error: ")[0];
  }
}

TEST_F(RuntimeScreensTest, WindowsHaveHandlesSizesVisibilityAndZOrder) {
  ASSERT_TRUE(open_app());
  ASSERT_TRUE(runtime::open_screen("main"));
  // Handles are positive, and each window gets its own.
  const int main_window = runtime::windows::focus();
  ASSERT_GT(main_window, 0);

  ASSERT_EQ(sm_jwindow("&&popup"), 0);
  const int popup = runtime::windows::focus();
  EXPECT_NE(popup, main_window);
  EXPECT_TRUE(has_line("window: popup"));
  // popup's entry procedure runs when the new window already has the focus, so window_handle()
  // returns that same handle.
  EXPECT_TRUE(has_line("print: popup handle " + std::to_string(popup)));

  int width = 0, height = 0;
  EXPECT_TRUE(runtime::windows::client_size(main_window, width, height));
  // A size of 30 by 10 character cells gives a 240 by 160 client area, 8 by 16 per cell.
  EXPECT_EQ(width, 30 * 8);
  EXPECT_EQ(height, 10 * 16);
  // An unknown handle gives false and sets width to 0.
  EXPECT_FALSE(runtime::windows::client_size(9999, width, height));
  EXPECT_EQ(width, 0);

  // Hide on the visible popup returns true and ShowNormal right after returns false; any call on
  // an unknown handle returns false.
  EXPECT_TRUE(runtime::windows::show(popup, runtime::windows::Hide));
  EXPECT_FALSE(runtime::windows::show(popup, runtime::windows::ShowNormal));
  EXPECT_FALSE(runtime::windows::show(9999, runtime::windows::ShowNormal));

  // Placing the base window raises it in the Z order; the popup keeps the keys.
  EXPECT_TRUE(runtime::windows::set_position(main_window, 1, 1, 500, 300, runtime::windows::ShowWindowFlag));
  EXPECT_TRUE(runtime::windows::client_size(main_window, width, height));
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 300);
  // window_list puts the topmost window last, so after set_position main is last, at x 1.
  auto list = runtime::window_list();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.back().handle, main_window);
  EXPECT_EQ(list.back().x, 1);
  EXPECT_EQ(runtime::windows::focus(), popup);

  // Asking for the open window again brings it back instead of opening a second one.
  ASSERT_EQ(sm_jwindow("&&popup"), 0);
  EXPECT_EQ(runtime::window_list().size(), 2u);
  EXPECT_EQ(runtime::window_list().back().handle, popup);
  EXPECT_EQ(traced("print: popup handle ").size(), 1u);  // entry ran once
  EXPECT_EQ(traced("window: "), (std::vector<std::string>{"popup", "popup"}));
}

TEST_F(RuntimeScreensTest, WidgetPropertiesComeFromTheScreenFile) {
  ASSERT_TRUE(open_app());
  // With no screen open, the @current path names nothing and gives -1.
  EXPECT_EQ(sm_prop_id("@screen('@current')!@widget('@current')"), -1);  // no screen yet
  ASSERT_TRUE(runtime::open_screen("main"));
  const char* current = "@screen('@current')!@widget('@current')";

  // Right after main opens, the current widget is plain, which has no memos.
  int id = sm_prop_id(current);
  ASSERT_GT(id, 0);
  EXPECT_EQ(sm_prop_get_str(id, PR_MEMO1), nullptr);  // "plain" has no memos
  ASSERT_TRUE(runtime::focus_widget("special"));
  // The id is looked up again after the focus moves, because the path names whichever widget is
  // current.
  id = sm_prop_id(current);
  ASSERT_NE(sm_prop_get_str(id, PR_MEMO1), nullptr);
  EXPECT_STREQ(sm_prop_get_str(id, PR_MEMO1), "LYTEC");
  EXPECT_STREQ(sm_prop_get_str(id, PR_MEMO9), "Y");
  EXPECT_EQ(sm_prop_get_str(id, PR_MEMO2), nullptr);
  // Memos that were never set and unknown property numbers both read as null.
  EXPECT_EQ(sm_prop_get_str(id, 42), nullptr);
  EXPECT_FALSE(runtime::focus_widget("nosuch"));

  // With a single &, popup also opens and its answer field becomes current, while main's widgets
  // stay reachable by name.
  ASSERT_EQ(sm_jwindow("&popup"), 0);
  EXPECT_STREQ(sm_prop_get_str(sm_prop_id(current), PR_MEMO3), "third");
  EXPECT_STREQ(sm_prop_get_str(sm_prop_id("@screen('main')!@widget('special')"), PR_MEMO1), "LYTEC");
  // The id of a closed window's widget no longer reads anything.
  const int popup_widget = sm_prop_id(current);
  runtime::run_keys("key EXIT\n");
  // EXIT closes popup, so the id taken while it was open now reads null.
  EXPECT_EQ(sm_prop_get_str(popup_widget, PR_MEMO3), nullptr);
  // Each text breaks the path form: empty, unclosed, no ! between the parts, or a widget without
  // its screen.
  for (const char* bad : {"", "@widget('@current'", "@screen('@current')@widget('@current')", "@widget('x')"})
    EXPECT_EQ(sm_prop_id(bad), -1) << bad;
}

TEST_F(RuntimeScreensTest, WidgetsAreFieldsThatTheModuleReadsAndWrites) {
  ASSERT_TRUE(open_app());
  // A field exists only while its screen is open.
  EXPECT_EQ(sm_n_fptr("plain"), nullptr);
  ASSERT_TRUE(runtime::open_screen("main"));
  ASSERT_NE(sm_n_fptr("plain"), nullptr);
  EXPECT_STREQ(sm_n_fptr("plain"), "");
  // Writing occurrence 3 leaves occurrence 2 empty and is traced as a field line.
  EXPECT_EQ(sm_i_putfield("plain", 3, "third"), 0);
  EXPECT_EQ(runtime::field_text("plain", 3), "third");
  EXPECT_EQ(runtime::field_text("plain", 2), "");
  EXPECT_TRUE(has_line("field: plain[3] = third"));
  // Occurrence -1, occurrence 100001 and a null name are all refused with -1.
  EXPECT_EQ(sm_i_putfield("plain", -1, "x"), -1);
  EXPECT_EQ(sm_i_putfield("plain", 100001, "x"), -1);
  EXPECT_EQ(sm_i_putfield(nullptr, 1, "x"), -1);
}

TEST_F(RuntimeScreensTest, FieldsStartEmptyOnEachOpeningButApplicationVariablesKeepTheirValues) {
  app.write("globals.jpl", "proc declare()\n  global special\nend\n");
  ASSERT_TRUE(open_app());
  ASSERT_TRUE(runtime::open_screen("main"));
  // typed goes into plain, the focused field after opening, and TAB moves the focus to special.
  runtime::run_keys("type typed\nkey TAB\ntype kept\n");
  // declare makes special an application variable after it was typed into.
  sm_jplcall("declare");
  ASSERT_TRUE(runtime::open_screen("other"));
  ASSERT_TRUE(runtime::open_screen("main"));
  // Reopening main empties plain, while special keeps kept because it is now an application
  // variable.
  EXPECT_EQ(runtime::field_text("plain", 1), "");
  EXPECT_EQ(runtime::field_text("special", 1), "kept");
}

}  // namespace
