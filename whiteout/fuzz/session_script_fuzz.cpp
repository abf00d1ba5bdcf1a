// The whiteout editor's session script (cvnwhite --script FILE): the input is the script, run
// line by line on an editor started on a small page, on an offscreen window, with its dialogs
// answered from the script and logged, as main() runs it. Whatever the lines say, the run
// ends, any error it reports names a line of the script, and the page file is not lost: it
// still reads as a page.
//
// The run stays inside its own folder and time: a path must be a plain name (no "/", no
// leading "." or "-"), which then names a file of the run's folder; a wait over 100 ms or
// beyond 500 ms in all, a window larger than 1024 pixels (but beyond 8192, which is refused),
// snapshots and prints beyond the 8th, the command that prints to the system's default printer
// (57608) and an echo of an error's words are left out; so are lines after the 64th.
#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cvnwhite_app.h"
#include "logged_dialogs.h"
#include "memory_file.h"
#include "print_dialogs.h"
#include "session_script.h"

namespace {

std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

const std::string& folder() {
  static const std::string path = fuzzing::scratch_folder() + "/session";
  return path;
}

// The line as it runs, or nothing when it is left out: a path is a plain name, which then
// names a file of the run's folder.
struct Budget {
  int waited = 0;    // ms
  int pictures = 0;  // snapshots and prints: tens of milliseconds each
};

std::optional<std::string> kept(std::string_view line, Budget& budget) {
  const std::vector<std::string> w = words_of(line);
  if (w.empty()) return std::string(line);
  if ((w[0] == "snapshot" || w[0] == "print") && ++budget.pictures > 8) return std::nullopt;
  if (w[0] == "echo" && line.find("error") != std::string_view::npos) return std::nullopt;  // as the script's errors
  if (w[0] == "wait") {
    const int ms = w.size() == 2 && w[1].size() <= 3 ? std::atoi(w[1].c_str()) : 1000;
    if (ms > 100 || (budget.waited += ms > 0 ? ms : 0) > 500) return std::nullopt;
  }
  if (w[0] == "command" && w.size() == 2 && std::atoi(w[1].c_str()) == 57608) return std::nullopt;
  if (w[0] == "resize" && w.size() == 3) {
    // A large window is allowed, but each snapshot of one takes seconds (8192 x 8192: 5 s).
    for (size_t i = 1; i < 3; ++i) {
      const long side = std::atol(w[i].c_str());
      if (side > 1024 && side <= 8192) return std::nullopt;
    }
  }
  if (w[0] == "snapshot" || w[0] == "print" || w[0] == "answer-file" || w[0] == "answer-print") {
    const size_t start = line.find(w[0]) + w[0].size();
    const size_t first = line.find_first_not_of(" \t", start);
    if (first == std::string_view::npos) return std::string(line);
    const std::string path(line.substr(first));
    if (path.find('/') != std::string::npos || path.front() == '.' || path.front() == '-') return std::nullopt;
    if (path.substr(0, path.find_last_not_of(" \t\r") + 1) == "cancel") return std::string(line);
    return std::string(line.substr(0, first)) + folder() + "/" + path;
  }
  return std::string(line);
}

[[noreturn]] void fail(const std::string& what, const std::string& output) {
  std::fprintf(stderr, "%s\n--- output ---\n%s---\n", what.c_str(), output.c_str());
  __builtin_trap();
}

}  // namespace

// Fontconfig's pattern cache, made for the window's font, lives until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Kept to the end of the process: its teardown at exit would run after Qt's own statics.
  auto* app = new QApplication(*argc, *argv);
  QApplication::setQuitOnLastWindowClosed(false);
  (void)app;
  std::filesystem::create_directories(folder());
  // The profile (its recent-file list) and every file the script names stay in the folder.
  setenv("XDG_CONFIG_HOME", folder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What the last script wrote (pictures, PDFs, pages saved) goes; the folder stays.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  const std::string page = folder() + "/page.png";
  QImage picture(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
  if (!picture.save(QString::fromStdString(page), "PNG")) std::abort();

  std::vector<std::string> lines;
  Budget budget;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty() && lines.size() < 64) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (auto runs = kept(line, budget)) lines.push_back(std::move(*runs));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }

  std::ostringstream out;
  {
    cvnwhite::LoggedDialogService dialogs(out);
    cvnwhite::ScriptedPrintDialogService printing;
    ui::SetDialogService(&dialogs);
    cvnwhite::SetPrintDialogService(&printing);
    {
      cvnwhite::CCvnwhiteApp app;
      app.SetQuitOnClose(true);
      if (!app.InitInstance({page})) fail("the editor does not start on its page", out.str());
      cvnwhite::SessionScript script(app, dialogs, printing, out);
      for (const std::string& line : lines) script.AddLine(line);
      script.RunFromEventLoop();
      (void)QApplication::exec();
    }
    ui::SetDialogService(nullptr);
    cvnwhite::SetPrintDialogService(nullptr);
  }

  // An error names a line of the script.
  const std::string output = out.str();
  for (size_t at = output.find("error: line "); at != std::string::npos; at = output.find("error: line ", at + 1)) {
    if (at != 0 && output[at - 1] != '\n') continue;  // echoed text, not the script's error
    const long number = std::strtol(output.c_str() + at + 12, nullptr, 10);
    if (number < 1 || static_cast<size_t>(number) > lines.size()) fail("an error names no line of the script", output);
  }
  if (QImage(QString::fromStdString(page)).isNull()) fail("the page no longer reads", output);
  return 0;
}
