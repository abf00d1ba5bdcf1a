// The headless commands of the modem form (part of corvwire --script):
//
//   close NAME            close the window NAME with its close box
//   pick NAME ITEM        choose row ITEM of the list NAME, or the entry with the text ITEM of the
//                         choice box NAME, as a click does (refused while NAME is disabled)
//   config                print the modem form: its rows, the selection, the list and Timer1,
//                         and every field
//   device [N]            print modem N (every modem without N) as the fax control's members give it
//   setdevice N FIELD VALUE  put a value of modem N into the in-memory service as it stands, past
//                         the control's checks (FIELD send, recv, queue, init, reset, class1,
//                         class2, class20; "<CR>" in VALUE is a carriage return)
#pragma once

#include <string>
#include <vector>

namespace faxdesk {

class FrmMain;

// Runs the command when it is one of the above; false when it is not.
bool RunModemCommand(FrmMain& window, const std::vector<std::string>& words);

// `advance MS` for the modem form's Timer1.
void AdvanceModemTimer(long ms);

}  // namespace faxdesk
