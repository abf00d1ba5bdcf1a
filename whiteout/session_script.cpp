/*
 * Reads script lines, then replays them once the event loop runs, each through RunLine, which
 * sends Qt events or calls into the app, dialog and printing services. RunAll lets pending events
 * run before the first line and after each one. It stops at quit or at the end, and ends the event
 * loop with 1 at the first line RunLine rejects. After each line it checks whether the main frame
 * closed and, if so, ends the loop with 0. A command taking a path gets the rest of its line as a
 * single word before RunLine sees it.
 */
#include "session_script.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPrinter>
#include <QEventLoop>
#include <QTimer>
#include <charconv>
#include <fstream>
#include <sstream>

#include "cvnwhite_app.h"
#include "cvnwhite_view.h"
#include "logged_dialogs.h"
#include "page_printer.h"
#include "print_dialogs.h"

namespace cvnwhite {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be a number: "12px" fails because parsing stops before its end, and a value
// beyond int fails too.
bool ToInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end;
}

// Everything after the command word, as written (a path may hold blanks).
std::string Rest(const std::string& line) {
  // For a line "print  my file.pdf " followed by a carriage return, it returns "my file.pdf":
  // trailing blanks and the return are dropped, and a lone command word gives an empty string.
  const std::size_t start = line.find_first_not_of(" \t");
  const std::size_t gap = line.find_first_of(" \t", start);
  if (gap == std::string::npos) return {};
  const std::size_t text = line.find_first_not_of(" \t", gap);
  if (text == std::string::npos) return {};
  std::size_t end = line.find_last_not_of(" \t\r");
  return line.substr(text, end - text + 1);
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  // Moves carry no button, press and release the left one; buttons is the state after the event,
  // held during a drag's moves and none on release.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

}  // namespace

SessionScript::SessionScript(CCvnwhiteApp& app, LoggedDialogService& dialogs, ScriptedPrintDialogService& printing,
                             std::ostream& out)
    : app_(app), dialogs_(dialogs), printing_(printing), out_(out) {}

bool SessionScript::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    error_ = "cannot read the script \"" + path + "\"";
    return false;
  }
  // Lines are appended after any added by AddLine.
  for (std::string line; std::getline(in, line);) lines_.push_back(line);
  return true;
}

void SessionScript::RunFromEventLoop() {
  // The zero-delay timer starts RunAll only once the event loop is running.
  QTimer::singleShot(0, [this] { RunAll(); });
}

void SessionScript::Settle() {
  // Events posted while earlier ones are handled get the later passes.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void SessionScript::RunAll() {
  Settle();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    std::vector<std::string> words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "quit") break;
    if (words[0] == "echo") {
      out_ << Rest(line) << std::endl;
      continue;
    }
    if (words[0] == "answer-file" || words[0] == "answer-print" || words[0] == "print" ||
        words[0] == "snapshot") {
      // Paths are the rest of the line.
      const std::string path = Rest(line);
      // "print a b.pdf" becomes {"print", "a b.pdf"}.
      words.resize(1);
      words.push_back(path);
    }
    const std::string why = RunLine(words);
    if (!why.empty()) {
      // The number counts from 1 over every file line, comments and blanks included.
      out_ << "error: line " << (i + 1) << ": " << why << std::endl;
      QCoreApplication::exit(1);
      return;
    }
    Settle();
    if (app_.main_frame().IsClosed()) {
      out_ << "closed" << std::endl;
      QCoreApplication::exit(0);
      return;
    }
  }
  QCoreApplication::exit(0);
}

std::string SessionScript::RunLine(const std::vector<std::string>& w) {
  const std::string& name = w[0];
  auto ints = [&w](std::size_t count, int* values) {
    // Exactly count numbers must follow: "scroll 1 2 3" is rejected.
    if (w.size() != count + 1) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!ToInt(w[i + 1], values[i])) return false;
    }
    return true;
  };
  int v[4] = {};
  if (name == "drag") {
    if (!ints(4, v)) return "drag X1 Y1 X2 Y2";
    QWidget* view = &app_.view();
    const QPoint from(v[0], v[1]), to(v[2], v[3]);
    SendMouse(view, QEvent::MouseMove, from, Qt::NoButton);
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // From 0,0 to 100,40 the moves land at 25,10, 50,20, 75,30 and 100,40.
    for (int step = 1; step <= 4; ++step) {
      SendMouse(view, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    }
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
    return {};
  }
  if (name == "command") {
    if (!ints(1, v)) return "command ID";
    // A disabled command is only reported; the script goes on.
    if (!app_.main_frame().RunCommand(v[0])) out_ << "command " << v[0] << " is disabled" << std::endl;
    return {};
  }
  if (name == "scroll") {
    if (!ints(2, v)) return "scroll X Y";
    app_.view().ScrollToPosition({v[0], v[1]});
    return {};
  }
  if (name == "resize") {
    // Beyond any screen; the window's picture at that size still fits in memory (at 30000 x
    // 30000 it took 3.6 GB).
    constexpr int kLargest = 8192;
    if (!ints(2, v) || v[0] <= 0 || v[1] <= 0 || v[0] > kLargest || v[1] > kLargest) return "resize W H (1 to 8192)";
    // Restoring first lets the size apply when the window was maximised.
    app_.main_frame().showNormal();
    app_.main_frame().resize(v[0], v[1]);
    return {};
  }
  if (name == "wait") {
    if (!ints(1, v) || v[0] < 0) return "wait MS";
    QEventLoop loop;
    QTimer::singleShot(v[0], &loop, &QEventLoop::quit);
    loop.exec();
    return {};
  }
  if (name == "answer-messagebox") {
    if (!ints(1, v)) return "answer-messagebox N";
    dialogs_.QueueMessageBoxAnswer(v[0]);
    return {};
  }
  // Every remaining command needs exactly one non-empty path.
  if (w.size() != 2 || w[1].empty()) return name + " needs a path";
  const std::string& path = w[1];
  if (name == "answer-file") {
    // The word cancel queues an empty answer.
    dialogs_.QueueFileAnswer(path == "cancel" ? std::nullopt : std::optional<std::string>(path));
    return {};
  }
  if (name == "answer-print") {
    printing_.QueueAnswer(path == "cancel" ? std::nullopt : std::optional<std::string>(path));
    return {};
  }
  if (name == "print") {
    QPrinter printer(QPrinter::HighResolution);
    UsePdfFile(printer, path);
    const std::string why = PrintPage(app_.document().page(), printer);
    if (!why.empty()) out_ << "print failed: " << why << std::endl;
    return {};
  }
  if (name == "snapshot") {
    CMainFrame& frame = app_.main_frame();
    if (!frame.grab().save(QString::fromStdString(path), "PNG")) return "cannot write \"" + path + "\"";
    return {};
  }
  return "unknown command \"" + name + "\"";
}

}  // namespace cvnwhite
