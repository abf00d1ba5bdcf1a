// Headless runs of the monitor: a script of commands, one a line, run against the main window,
// with every message box, file dialog, event and status printed on standard output.
//
//   click NAME            click the button NAME (any window)
//   choose N              choose entry N of the query box
//   type NAME TEXT        put TEXT into the field or box NAME
//   key NAME KEY          press KEY (Enter, Escape, Tab or a letter) in NAME, which gets the focus
//   focus NAME            give NAME the focus
//   menu NAME             choose the menu item NAME
//   gridclick ROW         a left press on row ROW of the grid
//   dblclick ROW          a double click on row ROW
//   drag ROW BUTTON [DX DY]  press on ROW, move by DX, DY twips (15, 15 when not given), drop on BUTTON
//   answer yes|no|ok|cancel  the answer to the next message box
//   file PATH|cancel      the answer to the next file dialog
//   advance MS            let MS milliseconds of the refresh timer pass
//   log KIND TO COMPANY NUMBER FILES [COMMENTS]   a log entry of the in-memory service
//   status DEVICE CODE TEXT [PAGES SENT PERCENT SPEED REMOTE DEST NUMBER]   a call's progress
//   grid                  print the rows of the grid
//   ini                   print "wrbench.ini"
//   show                  print the main window's state
//   print NAME            print the text of NAME
//   snapshot NAME FILE    save a picture of the window NAME
//   quit                  close the main window
// NAME may be FORM.NAME for a field of that form. Words with blanks are written in double quotes.
#pragma once

#include <string>
#include <vector>

namespace faxdesk {

class FrmMain;

// Runs the script's lines; returns the exit code (1 after a command that failed).
int RunScript(FrmMain& window, const std::vector<std::string>& lines);

// The words of a line: blanks separate, double quotes group, "\"" inside quotes is a quote.
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace faxdesk
