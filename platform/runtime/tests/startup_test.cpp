// Start-up calls: runtime options, the start-screen option, bundles, libraries, messages,
// database engines, and the screen loop run by sm_jtop.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace {

using runtime_test::has_line;
using runtime_test::RuntimeTest;
using runtime_test::traced;

// Adds nothing to RuntimeTest.
class RuntimeStartupTest : public RuntimeTest {};

// Reads the whole file into a string.
std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(RuntimeStartupTest, RuntimeOptionsLeaveTheApplicationsArgumentsInOrder) {
  runtime_test::TempFolder logs;
  const std::string log = logs.file("trace.log");
  // The runtime's --rt- options are mixed among the application's own arguments, together with an
  // unknown --rt-other.
  std::vector<std::string> given = {"corvmain",     "--rt-app=/apps/one", "first arg",  "--rt-keys=keys.txt",
                                    "\"quoted\"",   "--rt-minute-ms=250", "--rt-log=" + log,
                                    "--rt-start=s1", "--rt-other=kept",  "-x",        "last"};
  std::vector<char*> argv;
  // argv points into the strings of given and ends with nullptr, as a main argv does.
  for (auto& arg : given) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(given.size());
  char** args = argv.data();
  // sm_pi_setup takes argc and argv by address and removes the options it reads, so both may
  // change.
  sm_pi_setup(&argc, &args);

  std::vector<std::string> left(args, args + argc);
  // The known options are gone and the rest keep their order. --rt-other stays, and the array is
  // still ended by nullptr at the new argc.
  EXPECT_EQ(left, (std::vector<std::string>{"corvmain", "first arg", "\"quoted\"", "--rt-other=kept", "-x", "last"}));
  EXPECT_EQ(args[argc], nullptr);
  const auto& o = runtime::options();
  EXPECT_EQ(o.app_folder, "/apps/one");
  EXPECT_EQ(o.key_script, "keys.txt");
  EXPECT_EQ(o.minute_ms, 250);
  EXPECT_EQ(o.log_file, log);
  // sm_soption hands back the text held before the call, so s1 here shows that --rt-start set the
  // start screen.
  EXPECT_STREQ(sm_soption(SO_STARTSCREEN, "s1"), "s1");

  sm_qui_msg("into the log");
  // With --rt-log set, trace lines such as messages are also written to that file.
  EXPECT_NE(read_all(log).find("message: into the log\n"), std::string::npos);
}

TEST_F(RuntimeStartupTest, BadOptionValuesAreShownAndKeepTheirDefaults) {
  // With no application folder set, sm_pi_setup takes it from the environment variable set on the
  // next line.
  runtime::options().app_folder.clear();
  ::setenv("CORVANE_APP", "/from/env", 1);
  // Both minute values are refused, soon as not a number and 0 as well. Each is removed from the
  // arguments with one error, and minute_ms keeps 60000.
  std::vector<std::string> given = {"corvmain", "--rt-minute-ms=soon", "--rt-minute-ms=0"};
  std::vector<char*> argv;
  for (auto& arg : given) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = 3;
  char** args = argv.data();
  sm_pi_setup(&argc, &args);
  ::unsetenv("CORVANE_APP");
  EXPECT_EQ(argc, 1);
  EXPECT_EQ(runtime::options().minute_ms, 60000);
  EXPECT_EQ(runtime::options().app_folder, "/from/env");
  EXPECT_EQ(traced("error: ").size(), 2u);
}

TEST_F(RuntimeStartupTest, StartScreenOptionHandsBackThePreviousText) {
  // Each call returns the text held before it; nullptr takes the text out and leaves it empty.
  EXPECT_STREQ(sm_soption(SO_STARTSCREEN, nullptr), "");  // unset
  EXPECT_STREQ(sm_soption(SO_STARTSCREEN, "first"), "");
  EXPECT_STREQ(sm_soption(SO_STARTSCREEN, "second"), "first");
  // As start-up uses it: take the text (clearing it), then put a copy back.
  char* taken = sm_strdup(sm_soption(SO_STARTSCREEN, nullptr));
  EXPECT_STREQ(taken, "second");
  EXPECT_STREQ(sm_soption(SO_STARTSCREEN, taken), "");
  EXPECT_EQ(runtime::options().start_screen, "second");
  // The handed-out buffer itself may be passed back.
  EXPECT_STREQ(sm_soption(SO_STARTSCREEN, sm_soption(SO_STARTSCREEN, nullptr)), "");
  EXPECT_EQ(runtime::options().start_screen, "second");
  std::free(taken);
}

TEST_F(RuntimeStartupTest, BundleCommandsCarryQuotedItemsToProcedures) {
  ASSERT_TRUE(open({{"login.jpl", R"(
proc show_login()
  vars user, password, database, extra = "unset"
  receive bundle "cmdline_login" data user, password, database, extra
  print user & "|" & password & "|" & database & "|" & extra & "|" & bundle_count("cmdline_login")
end
)"}}));
  // Each case gives sm_send's result, what show_login then prints (user, password, database, extra
  // and the count), and the send trace line.
  struct Case {
    const char* command;
    int result;
    const char* printed;
    const char* traced;
  } cases[] = {
      {R"(bundle "cmdline_login" data "a", "b", "c")", 0, "a|b|c||3", R"(bundle "cmdline_login" (3 items))"},
      {R"(bundle "cmdline_login" data "say ""hi""", "", "x,y")", 0, "say \"hi\"||x,y||3",
       R"(bundle "cmdline_login" (3 items))"},
      {R"(bundle "cmdline_login" data """")", 0, "\"||||1", R"(bundle "cmdline_login" (1 items))"},
      {R"(bundle "cmdline_login")", 0, "||||0", R"(bundle "cmdline_login" (0 items))"},
      {R"(bundle "cmdline_login" data "open)", -1, nullptr, "(not a bundle command)"},
      {R"(bundle "cmdline_login" data "a" "b")", -1, nullptr, "(not a bundle command)"},
      {R"(bundle cmdline_login data "a")", -1, nullptr, "(not a bundle command)"},
      {R"(send "x")", -1, nullptr, "(not a bundle command)"},
  };
  // receive empties variables beyond the items sent, so extra prints empty rather than unset even
  // with 3 items. Failing commands return -1, trace not a bundle command and leave exactly one
  // error: an open quote, items without a comma, an unquoted bundle name, or another verb.
  for (const auto& c : cases) {
    runtime::clear_trace();
    EXPECT_EQ(sm_send(c.command), c.result) << c.command;
    EXPECT_TRUE(has_line(std::string("send: ") + c.traced)) << c.command;
    if (c.printed) {
      sm_jplcall("show_login");
      EXPECT_EQ(traced("print: "), std::vector<std::string>{c.printed}) << c.command;
    } else {
      EXPECT_EQ(traced("error: ").size(), 1u) << c.command;
    }
  }
}

TEST_F(RuntimeStartupTest, SystemLibraryResultsTellMissingUnreadableAndMalformedApart) {
  // Each case builds its own folder. No file gives -3, a folder in the file's place -2, and a
  // wrong library name or an unknown setting -4. A procedure file that fails to parse gives -5,
  // and a comment plus an init line is accepted with 0.
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    bool library_is_folder;
    int result;
  } cases[] = {
      {{}, false, -3},
      {{}, true, -2},
      {{{"prorun4.lib", "library other\n"}}, false, -4},
      {{{"prorun4.lib", "library prorun4\ncolour blue\n"}}, false, -4},
      {{{"prorun4.lib", "library prorun4\n"}, {"bad.jpl", "proc\n"}}, false, -5},
      {{{"prorun4.lib", "# settings\nlibrary prorun4\ninit start_up\n"}}, false, 0},
  };
  for (const auto& c : cases) {
    // Closes the previous case's application so each case opens from scratch.
    runtime::close_application();
    runtime_test::TempFolder folder;
    for (const auto& [name, text] : c.files) folder.write(name, text);
    if (c.library_is_folder) ::mkdir(folder.file("prorun4.lib").c_str(), 0755);
    runtime::options().app_folder = folder.path();
    EXPECT_EQ(sm_l_open_syslib("prorun4.lib"), c.result) << (c.files.empty() ? "" : c.files[0].second);
  }
  // A path through a missing folder gives -2, not the -3 of a missing file in an existing folder.
  EXPECT_EQ(sm_l_open_syslib("missing/app.lib"), -2);
  // These are built-in message texts looked up by number; an unknown number gives empty text.
  EXPECT_STREQ(sm_msg_get(32850), "Library not found");
  EXPECT_STREQ(sm_msg_get(32874), "Cannot open library");
  EXPECT_STREQ(sm_msg_get(53276), "Database engine initialization failed:");
  EXPECT_STREQ(sm_msg_get(1), "");
}

TEST_F(RuntimeStartupTest, InitProcedureVariablesMenuAndMessagesComeFromTheFolder) {
  // init names the procedure that sm_load_init_jpl runs.
  app.write("prorun4.lib", "library prorun4\ninit start_up\n");
  app.write("prorw4.lib", "library prorw4\nreport daily Daily list\n");
  // Each smsysmen line gives a key, a quoted label and a call that apply on every screen.
  app.write("smsysmen", "# keys on every screen\nPF10 \"Quit\" quit()\nPF9 \"Hello\" hello()\n");
  // variables.txt gives initial values, including a single occurrence with list[2].
  app.write("variables.txt", "global_timeout_flag = Y\nglobal_timeout_interval = 5\nlist[2] = two\n");
  // messages.txt replaces one built-in text and adds a new number; other numbers keep their
  // built-in text.
  app.write("messages.txt", "32850 Bibliothek fehlt\n70001 Application message\n");
  app.write("a.scr", "field f 0 0 5\nkey PF9 local()\n");
  app.write("app.jpl", "proc start_up()\n  print \"started \" & global_timeout_interval\n  global_timeout_interval = 9\nend\n"
                       "proc quit()\n  exit 0\nend\nproc hello()\n  print \"menu\"\nend\nproc local()\n  print \"screen\"\nend\n");
  ASSERT_EQ(sm_l_open_syslib("prorun4.lib"), 0);
  EXPECT_EQ(sm_rw_init(), 0);
  EXPECT_EQ(sm_mnscript_load(1, "smsysmen"), 0);
  EXPECT_STREQ(sm_n_fptr("list[2]"), "two");
  // start_up sees the initial 5 and sets 9; sm_ldb_init below puts the initial values back.
  sm_load_init_jpl();
  EXPECT_EQ(traced("print: "), std::vector<std::string>{"started 5"});
  EXPECT_STREQ(sm_n_fptr("global_timeout_interval"), "9");
  sm_ldb_init();  // initial values again
  EXPECT_STREQ(sm_n_fptr("global_timeout_interval"), "5");
  EXPECT_STREQ(sm_msg_get(32850), "Bibliothek fehlt");
  EXPECT_STREQ(sm_msg_get(70001), "Application message");
  EXPECT_STREQ(sm_msg_get(32874), "Cannot open library");

  ASSERT_TRUE(runtime::open_screen("a"));
  runtime::clear_trace();
  // PF9 runs the screen's own local, not the menu's hello. PF10 comes from the menu and runs quit,
  // whose exit 0 ends the loop before type x, so the result is 2.
  EXPECT_EQ(runtime::run_keys("key PF9\nkey PF10\ntype x\n"), 2);  // the screen's own PF9 wins
  EXPECT_EQ(traced("print: "), std::vector<std::string>{"screen"});
  EXPECT_TRUE(has_line("exit: 0"));
}

TEST_F(RuntimeStartupTest, MissingOrMalformedOptionalFilesAreReported) {
  app.write("prorun4.lib", "library prorun4\n");
  ASSERT_EQ(sm_l_open_syslib("prorun4.lib"), 0);
  // A missing report library gives -3 with one error, and a malformed one gives -4.
  EXPECT_EQ(sm_rw_init(), -3);
  EXPECT_EQ(traced("error: "), std::vector<std::string>{"Report library not found (prorw4.lib)"});
  app.write("prorw4.lib", "report x\n");
  EXPECT_EQ(sm_rw_init(), -4);
  // A missing menu script gives -3, and a line whose label is not quoted gives -4.
  EXPECT_EQ(sm_mnscript_load(1, "smsysmen"), -3);
  app.write("smsysmen", "PF1 Help help()\n");
  EXPECT_EQ(sm_mnscript_load(1, "smsysmen"), -4);
  // These four failed calls leave three error lines in all.
  EXPECT_EQ(traced("error: ").size(), 3u);

  runtime_test::TempFolder other;
  other.write("messages.txt", "not a number\n");
  std::string error;
  // A messages.txt line that does not start with a number stops open_application with the file and
  // line. Once that line is valid, a variables.txt line without a name does the same.
  EXPECT_FALSE(runtime::open_application(other.path(), &error));
  EXPECT_NE(error.find("messages.txt: line 1"), std::string::npos) << error;
  other.write("messages.txt", "1 fine\n");
  other.write("variables.txt", "= nameless\n");
  EXPECT_FALSE(runtime::open_application(other.path(), &error));
  EXPECT_NE(error.find("variables.txt line 1"), std::string::npos) << error;
}

TEST_F(RuntimeStartupTest, JdbEngineFailsWithAMessageWhenItsFolderCannotBeCreated) {
  // The engine list holds only jdb, ended by an entry with a null name.
  const dm_engine* engines = dm_engine_list();
  ASSERT_NE(engines[0].name, nullptr);
  EXPECT_STREQ(engines[0].name, "jdb");
  EXPECT_EQ(engines[1].name, nullptr);

  app.write("prorun4.lib", "library prorun4\njdb-database data/jdb\n");
  ASSERT_EQ(sm_l_open_syslib("prorun4.lib"), 0);
  // dm_init with jdb creates the folder named by jdb-database under the application folder.
  EXPECT_EQ(dm_init(engines[0].name, engines[0].init, engines[0].flags, engines[0].extra), 0);
  struct stat info {};
  EXPECT_EQ(::stat(app.file("data/jdb").c_str(), &info), 0);

  runtime::close_application();
  // A plain file named blocker makes blocker/jdb impossible to create. dm_init then returns a
  // nonzero message number with non-empty text, and jdb traces one cannot create line.
  app.write("blocker", "a file where a folder should be");
  app.write("prorun4.lib", "library prorun4\njdb-database blocker/jdb\n");
  ASSERT_EQ(sm_l_open_syslib("prorun4.lib"), 0);
  runtime::clear_trace();
  const int message = dm_init(engines[0].name, engines[0].init, engines[0].flags, engines[0].extra);
  EXPECT_NE(message, 0);
  EXPECT_STRNE(sm_msg_get(message), "");
  ASSERT_EQ(traced("jdb: ").size(), 1u);
  EXPECT_NE(traced("jdb: ")[0].find("cannot create"), std::string::npos);

  // An unknown engine name also gives a nonzero message number with text.
  const int unknown = dm_init("nosuch", engines[0].init, 0, 0);
  EXPECT_NE(unknown, 0);
  EXPECT_STRNE(sm_msg_get(unknown), "");
}

TEST_F(RuntimeStartupTest, ScreenLoopRunsTheStartScreenOnTheKeyScript) {
  app.write("prorun4.lib", "library prorun4\n");
  app.write("start.scr", "entry hello\nfield name 0 0 10\nexit bye\n");
  app.write("app.jpl", "proc hello()\n  print \"hello\"\nend\nproc bye()\n  print \"bye \" & name\nend\n");
  app.write("keys.txt", "type Ann\nidle 1\n");
  runtime::options().key_script = app.file("keys.txt");
  ASSERT_EQ(sm_l_open_syslib("prorun4.lib"), 0);
  // sm_jtop opens start, runs its entry and plays keys.txt. When the script ends the screen's exit
  // sees the typed Ann, and the exit code 0 is traced.
  EXPECT_EQ(sm_jtop("start"), 0);
  EXPECT_EQ(traced("print: "), (std::vector<std::string>{"hello", "bye Ann"}));
  EXPECT_EQ(traced("exit: "), std::vector<std::string>{"0"});

  runtime::close_application();
  ASSERT_EQ(sm_l_open_syslib("prorun4.lib"), 0);
  runtime::clear_trace();
  // A missing start screen is traced as an error, yet sm_jtop still returns 0 and plays no keys.
  EXPECT_EQ(sm_jtop("nosuch"), 0);
  EXPECT_EQ(traced("error: "), std::vector<std::string>{"Screen not found: nosuch"});
  EXPECT_TRUE(traced("key: ").empty());

  runtime::close_application();
  ASSERT_EQ(sm_l_open_syslib("prorun4.lib"), 0);
  runtime::clear_trace();
  runtime::options().key_script = app.file("no-keys.txt");
  // A key script that cannot be read gives one key script error, and no screen line is traced.
  sm_jtop("start");
  ASSERT_EQ(traced("error: ").size(), 1u);
  EXPECT_NE(traced("error: ")[0].find("Key script error"), std::string::npos);
  EXPECT_TRUE(traced("screen: ").empty());
}

}  // namespace
