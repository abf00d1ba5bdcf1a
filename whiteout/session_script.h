// A scripted session for runs without a person (tests, demos, the benchmark): commands from a
// file, one a line, run against the started program with real Qt events on its window. Every
// dialog is answered from the script and written to standard output.
//
//   drag X1 Y1 X2 Y2        press at X1,Y1 in the view, move, release at X2,Y2
//   command ID              a menu, button or key command by id (only when enabled)
//   scroll X Y              the view's scroll position
//   resize W H              the window, restored from maximised, at that size (1 to 8192)
//   answer-messagebox N     the next message box's answer (1 OK, 2 Cancel, 6 Yes, 7 No)
//   answer-file PATH|cancel the next file dialog's answer
//   answer-print PDF|cancel the next print dialog's answer: a PDF file to print into
//   print PDF               prints the page into a PDF file, without the dialog
//   snapshot FILE.png       saves what the window shows
//   wait MS                 lets the program run
//   echo TEXT
//   quit                    ends the program without saving
// Lines starting with '#' are comments. The script's end ends the program as quit does; a
// command that closes the program (a save) ends the script there, and "closed" is printed.
#pragma once

#include <QObject>
#include <ostream>
#include <string>
#include <vector>

namespace cvnwhite {

class CCvnwhiteApp;
class LoggedDialogService;
class ScriptedPrintDialogService;

class SessionScript {
 public:
  SessionScript(CCvnwhiteApp& app, LoggedDialogService& dialogs, ScriptedPrintDialogService& printing,
                std::ostream& out);

  // Reads the file; false (with error()) when it cannot be read.
  bool Load(const std::string& path);
  void AddLine(const std::string& line) { lines_.push_back(line); }
  // Runs every line from the event loop; ends the loop with 0, or 1 at a bad line.
  void RunFromEventLoop();
  const std::string& error() const { return error_; }

 private:
  void RunAll();
  // Empty when the line ran, else why it could not.
  std::string RunLine(const std::vector<std::string>& words);
  void Settle();

  CCvnwhiteApp& app_;
  LoggedDialogService& dialogs_;
  ScriptedPrintDialogService& printing_;
  std::ostream& out_;
  std::vector<std::string> lines_;
  std::string error_;
};

}  // namespace cvnwhite
