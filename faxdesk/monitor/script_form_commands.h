// The script commands for the monitor's forms beyond the main window (script_runner.h):
//   pickat NAME N         choose entry N of the choice box NAME (as the user chooses it)
//   press NAME [ROW]      a left click on NAME (on entry ROW of a list)
//   dblpress NAME         a double click on NAME
//   hover NAME            move the pointer over NAME
//   tooltip NAME          print NAME's tool tip
//   state NAME            print whether NAME is enabled, checked, and its chosen entry
//   tick FORM TIMER       one tick of the timer TIMER of FORM, when it runs
//   clock "YYYY-MM-DD HH:MM:SS"   the local time the monitor's clock reads from now on
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace faxdesk {

// False when the line is not one of these commands; throws on a bad argument.
bool RunFormCommand(const std::vector<std::string>& words, const std::function<void(const std::string&)>& print);

}  // namespace faxdesk
