#include "desktop/windows.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/request_server.h"
#include "desktop/session.h"
#include "desktop/window_record.h"
#include "desktop_fixture.h"
#include "os/child_process.h"
#include "os/whole_file.h"
#include "request.h"
#include "socket_io.h"
#include "window_files.h"

namespace {

using namespace desktop;

using WindowsTest = DesktopTest;

// A record as a process that has ended left it behind.
void leave_stale_window(WindowHandle handle, pid_t pid, std::uint64_t started) {
  WindowRecord record;
  record.handle = handle;
  record.pid = pid;
  record.process_started = started;
  record.z = ~0ull >> 1;  // would be the topmost
  record.title = "stale - Paint";
  ASSERT_TRUE(os::write_whole_file((desktop::session_subfolder("windows") / (std::to_string(handle) + ".window")).string(),
                                   format_window_record(record)));
}

TEST_F(WindowsTest, TopmostFirstAndOnlyWindowsOfRunningProcesses) {
  PublishedWindow a("a"), b("b"), c("c");
  a.raise();

  auto ended = os::ChildProcess::start({"true"});
  ASSERT_TRUE(ended.started());
  ended.wait();
  const WindowRecord mine = a.record();
  leave_stale_window(11, ended.pid(), 1);
  leave_stale_window(12, ::getpid(), mine.process_started + 1);  // the id of a later process

  EXPECT_EQ(top_level_windows(), (std::vector<WindowHandle>{a.handle(), c.handle(), b.handle()}));
  EXPECT_FALSE(is_window(11));
  EXPECT_FALSE(is_window(12));
  EXPECT_FALSE(window_text(11, 100).has_value());
  EXPECT_FALSE(std::filesystem::exists(desktop() / "windows" / "11.window"));  // cleared away
  EXPECT_EQ(window_process_id(b.handle()), ::getpid());
}

// The start time of a running process, field 22 of its status line.
std::optional<std::uint64_t> start_time(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  std::uint64_t started = 0;
  if (!(fields >> started)) return std::nullopt;
  return started;
}

TEST_F(WindowsTest, AProcessThatEndsWhileItsWindowIsLookedAtIsAnAnswerNotAnException) {
  // Once the process is reaped, a status line opened before can no longer be read (ESRCH); the
  // windows are read again and again while that happens, many times over, to meet the moment.
  for (int round = 0; round < 200; ++round) {
    auto child = os::ChildProcess::start({"sleep", "60"});
    ASSERT_TRUE(child.started());
    const auto started = start_time(child.pid());
    ASSERT_TRUE(started.has_value());
    const WindowHandle handle = 100 + static_cast<WindowHandle>(round);
    leave_stale_window(handle, child.pid(), *started);
    ASSERT_TRUE(is_window(handle));
    std::atomic<bool> reading{false}, stop{false}, threw{false};
    std::thread reader([&] {
      try {
        while (!stop) {
          top_level_windows();
          reading = true;
        }
      } catch (...) {
        threw = true;
      }
    });
    while (!reading && !threw) std::this_thread::yield();
    ::kill(child.pid(), SIGKILL);
    child.wait();
    stop = true;
    reader.join();
    ASSERT_FALSE(threw) << "round " << round;
    EXPECT_FALSE(is_window(handle));
  }
}

TEST_F(WindowsTest, WindowDetails) {
  PublishedWindow main("picture.png - Paint");
  PublishedWindow popup("Colours", main.handle());
  EXPECT_EQ(window_parent(main.handle()), 0u);
  EXPECT_EQ(window_parent(popup.handle()), main.handle());
  EXPECT_EQ(window_text(main.handle(), 999), "picture.png - Paint");
  EXPECT_EQ(window_text(main.handle(), 7), "picture");

  EXPECT_FALSE(window_menu(main.handle()).has_value());
  main.set_menus(true, {Menu{"&File", {MenuItem{1, "&Open", false, false}, MenuItem{0, "", false, true}}},
                        Menu{"&Edit\tx=%", {MenuItem{2, "Undo\tCtrl+Z", true, false}}}});
  const auto bar = window_menu(main.handle());
  ASSERT_TRUE(bar.has_value());
  EXPECT_FALSE(sub_menu(*bar, 2).has_value());
  const auto edit = sub_menu(*bar, 1);
  ASSERT_TRUE(edit.has_value());
  const auto items = menu_items(*edit);
  ASSERT_TRUE(items.has_value());
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->front().text, "Undo\tCtrl+Z");
  EXPECT_TRUE(items->front().checked);
  EXPECT_TRUE(menu_items(*sub_menu(*bar, 0))->at(1).separator);
}

class RecordingHandler : public WindowRequestHandler {
 public:
  bool insert_menu_item(WindowHandle window, int submenu, int position, const MenuItem& item) override {
    inserted.push_back(item.text + "@" + std::to_string(submenu) + ":" + std::to_string(position));
    return submenu == 0;
  }
  bool choose_menu_command(WindowHandle, std::uint32_t command) override {
    chosen.push_back(command);
    return true;
  }
  std::int64_t handle_message(const Message& message) override {
    messages.push_back(message.message);
    return static_cast<std::int64_t>(message.wparam) * 2;
  }
  std::vector<std::string> inserted;
  std::vector<std::uint32_t> chosen;
  std::vector<std::uint32_t> messages;
};

bool wait_readable(int fd) {
  pollfd watch{fd, POLLIN, 0};
  return ::poll(&watch, 1, 60000) == 1;
}

TEST_F(WindowsTest, RequestsReachTheOwningProgram) {
  RecordingHandler handler;
  RequestServer server(handler);
  PublishedWindow window("w");
  window.set_menus(true, {Menu{"File", {}}});

  EXPECT_TRUE(insert_menu_item(MenuRef{window.handle(), 0}, 3, MenuItem{2805, "Save\tto %", true, false}));
  EXPECT_FALSE(insert_menu_item(MenuRef{window.handle(), 1}, 0, MenuItem{1, "x", false, false}));  // refused
  EXPECT_FALSE(insert_menu_item(MenuRef{window.handle(), -1}, 0, MenuItem{1, "x", false, false}));  // not a pull-down
  EXPECT_EQ(handler.inserted, (std::vector<std::string>{"Save\tto %@0:3", "x@1:0"}));
  EXPECT_EQ(send_message(Message{window.handle(), kCommandMessage, 21, 0}), 42);
  EXPECT_TRUE(choose_menu_command(window.handle(), 9));
  EXPECT_EQ(handler.chosen, (std::vector<std::uint32_t>{9}));

  // A posted message waits in the socket until the program's loop serves it.
  EXPECT_TRUE(post_message(Message{window.handle(), kCloseMessage, 0, 0}));
  EXPECT_EQ(handler.messages.size(), 1u);
  ASSERT_TRUE(wait_readable(server.socket()));
  server.serve_pending();
  EXPECT_EQ(handler.messages, (std::vector<std::uint32_t>{kCommandMessage, kCloseMessage}));
}

// A record's numbers are the numbers its lines give: one beyond what its field holds would be cut
// to another process or command, so the record is refused; so is one of handle 0 (no window).
TEST_F(WindowsTest, ARecordWithNumbersBeyondItsFieldsIsRefused) {
  const std::string tail = "title=t\nmenubar=1\nmenu=File\n";
  struct Case {
    std::string text;
    bool reads;
  } cases[] = {
      {"handle=5\npid=4242\n" + tail + "item=2805\t-\tSave\nend=1\n", true},
      {"handle=5\npid=4294971538\n" + tail + "end=1\n", false},  // 4242 + 2^32
      {"handle=5\npid=2147483648\n" + tail + "end=1\n", false},
      {"handle=5\npid=4242\n" + tail + "item=4294970101\t-\tSave\nend=1\n", false},  // 2805 + 2^32
      {"handle=5\npid=4242\n" + tail + "item=\t-\tSave\nend=1\n", false},
      {"handle=0\npid=4242\n" + tail + "end=1\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto record = parse_window_record(c.text);
    ASSERT_EQ(record.has_value(), c.reads);
    if (!record) continue;
    EXPECT_EQ(record->pid, 4242);
    EXPECT_EQ(record->menus.at(0).items.at(0).id, 2805u);
  }
}

// A window's record read under another handle's name is not listed: every listed window is one
// that is_window and the other functions find.
TEST_F(WindowsTest, OnlyARecordUnderItsOwnHandleIsListed) {
  PublishedWindow window("w");
  WindowRecord copy = window.record();
  ASSERT_TRUE(os::write_whole_file((desktop::session_subfolder("windows") / "77.window").string(),
                                   format_window_record(copy)));
  copy.handle = 0;
  copy.title = "handle 0";
  ASSERT_TRUE(os::write_whole_file((desktop::session_subfolder("windows") / "0.window").string(),
                                   format_window_record(copy)));
  EXPECT_EQ(top_level_windows(), (std::vector<WindowHandle>{window.handle()}));
  EXPECT_FALSE(is_window(77));
  EXPECT_FALSE(is_window(0));
}

// One request line written to the program's socket as another program would; its answer.
std::string raw_request(RequestServer& server, const std::string& line) {
  const std::string path = (session_folder() / ("process-" + std::to_string(::getpid()) + ".socket")).string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string text = line + "\n";
  EXPECT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  server.serve_pending();
  std::string answer;
  char buffer[256];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return answer;
}

// A request's numbers are those of its line: one beyond what its field holds would be cut to
// another menu (4294967295 to the menu bar's -1), position or command, so it is refused unread.
TEST_F(WindowsTest, ARequestWithNumbersBeyondItsFieldsIsBad) {
  RecordingHandler handler;
  RequestServer server(handler);
  EXPECT_EQ(raw_request(server, "insert\t5\t0\t3\t2805\t0\t0\tSave"), "ok\t1\n");
  EXPECT_EQ(raw_request(server, "choose\t5\t2805"), "ok\t1\n");
  EXPECT_EQ(raw_request(server, "message\t5\t273\t21\t-1"), "ok\t42\n");
  const char* bad[] = {
      "insert\t5\t4294967295\t3\t2805\t0\t0\tSave",  // submenu
      "insert\t5\t0\t4294967299\t2805\t0\t0\tSave",  // position
      "insert\t5\t0\t3\t4294970101\t0\t0\tSave",     // id
      "choose\t5\t4294970101",
      "message\t5\t4294967569\t21\t0",
  };
  for (const char* line : bad) EXPECT_EQ(raw_request(server, line), "bad request\n") << line;
  EXPECT_EQ(handler.inserted, (std::vector<std::string>{"Save@0:3"}));
  EXPECT_EQ(handler.chosen, (std::vector<std::uint32_t>{2805}));
  EXPECT_EQ(handler.messages, (std::vector<std::uint32_t>{273}));
}

// A request is one short line: one longer than 64 KiB is refused without being read whole, so
// that a client cannot have the window's program hold whatever it sends.
TEST_F(WindowsTest, ARequestLineBeyondItsLimitIsRefused) {
  RecordingHandler handler;
  RequestServer server(handler);
  const std::string text(100 * 1024, 'x');
  EXPECT_EQ(raw_request(server, "insert\t5\t0\t3\t2805\t0\t0\t" + text), "refused\n");
  EXPECT_EQ(raw_request(server, "insert\t5\t0\t3\t2805\t0\t0\t" + text.substr(0, 60 * 1024)), "ok\t1\n");
  EXPECT_EQ(handler.inserted.size(), 1u);
}

// A process of another user that reaches the request socket (here through folders opened up
// for it) has nothing carried out: the server checks who is at the other end.
TEST_F(WindowsTest, RequestsFromAnotherUserAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  RecordingHandler handler;
  RequestServer server(handler);
  PublishedWindow window("w");
  const std::filesystem::path socket = detail::request_socket(::getpid());
  for (const std::filesystem::path& opened : {std::filesystem::path(folder_.path()), desktop()})
    ASSERT_EQ(::chmod(opened.c_str(), 0711), 0);
  ASSERT_EQ(::chmod(socket.c_str(), 0777), 0);
  detail::Request request;
  request.message = Message{window.handle(), kCloseMessage, 0, 0};
  const std::string line = detail::encode_request(request);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit 0: refused (the server closed the connection, before or after the request);
    // 1: carried out; 2: the child could not become the other user or connect.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = detail::connect_to(socket);
    if (fd < 0) ::_exit(2);
    if (!detail::write_line(fd, line)) ::_exit(0);
    const auto answer = detail::read_line(fd, std::chrono::minutes(1));
    ::_exit(answer && answer->rfind("ok", 0) == 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    pollfd watch{server.socket(), POLLIN, 0};
    if (::poll(&watch, 1, 100) == 1) server.serve_pending();
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(WindowsTest, RequestsForMissingWindowsFail) {
  PublishedWindow unserved("no server in this process");
  EXPECT_FALSE(send_message(Message{unserved.handle(), kCommandMessage, 1, 0}).has_value());
  EXPECT_FALSE(post_message(Message{unserved.handle(), kCloseMessage, 0, 0}));
  EXPECT_FALSE(post_message(Message{12345, kCloseMessage, 0, 0}));
  EXPECT_FALSE(choose_menu_command(12345, 1));
}

}  // namespace
