/*
 * Test helpers that find the editors this process started and drive an editor window's first menu.
 * The constructor starts a 30 ms Qt timer and a watchdog thread. Each tick looks for a window with
 * the title and passes its first menu to step until step returns true. The watchdog kills this
 * process's editors after twenty seconds, unless the destructor sets stop_ first.
 */
#include "editor_driver.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/windows.h"

namespace {

constexpr auto kGiveUp = std::chrono::seconds(20);

}  // namespace

std::vector<pid_t> OwnEditors() {
  std::vector<pid_t> editors;
  std::error_code error;
  // Reading /proc with an error code means an unreadable /proc gives an empty list instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that ends meanwhile fails the read (ESRCH): getline takes that as the end of the
    // text, where a stream buffer iterator would throw out of the tick.
    std::ifstream in(entry.path() / "stat");
    std::string text;
    if (!std::getline(in, text)) continue;
    // The command name sits in parentheses and may itself hold ")", so the last one is taken; the
    // state and the parent pid follow it.
    const auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    // Only direct children of this process named mspaint.exe are counted.
    if (parent == ::getpid() && text.substr(open + 1, close - open - 1) == "mspaint.exe") {
      editors.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return editors;
}

std::optional<std::size_t> PositionOf(const std::vector<desktop::MenuItem>& items, std::uint32_t id) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A separator is skipped even when its id matches.
    if (!items[i].separator && items[i].id == id) return i;
  }
  return std::nullopt;
}

EditorDriver::EditorDriver(std::string title, std::function<bool(const EditorView&)> step)
    : title_(std::move(title)), step_(std::move(step)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  timer_.start(30);
  watchdog_ = std::thread([this] {
    const auto end = std::chrono::steady_clock::now() + kGiveUp;
    while (!stop_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The destructor set stop_ before the time ran out, so nothing is killed.
    if (stop_) return;
    fired_ = true;
    for (pid_t editor : OwnEditors()) ::kill(editor, SIGKILL);
  });
}

EditorDriver::~EditorDriver() {
  // Setting stop_ lets the watchdog leave its 20 ms sleep loop, so the join waits for about one
  // sleep at most.
  stop_ = true;
  watchdog_.join();
}

void EditorDriver::tick() {
  ++ticks_;
  // ticks_ keeps counting after step has finished, but step is not called again.
  if (finished_) return;
  for (const desktop::WindowHandle window : desktop::top_level_windows()) {
    const auto title = desktop::window_text(window, 999);
    if (!title || title->find(title_) == std::string::npos) continue;
    const auto bar = desktop::window_menu(window);
    // The first window with a matching title decides the tick: if it lacks a menu bar or a
    // readable first menu, the tick ends and later windows are not tried.
    if (!bar) return;
    const auto first = desktop::sub_menu(*bar, 0);
    const auto items = first ? desktop::menu_items(*first) : std::nullopt;
    if (!items) return;
    // ticks_with_menu_ is passed before it is increased, so the first call sees 0.
    finished_ = step_(EditorView{window, *items, ticks_with_menu_++});
    return;
  }
}
