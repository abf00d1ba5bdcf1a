#pragma once
// The AT command interpreter of a line's Class 1 modem (spandsp T.31). The engine passes a
// device's init and reset strings through it before and after each call, and probes a line
// with AT+FCLASS=? to learn its fax classes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fax {

struct ModemReply {
    bool ok = false;                  // final result "OK"
    std::string result;               // final result: "OK", "ERROR", or "" when none came
    std::vector<std::string> lines;   // information lines before the result
};

class ModemCommandLine {
public:
    ModemCommandLine();
    ~ModemCommandLine();
    ModemCommandLine(const ModemCommandLine&) = delete;
    ModemCommandLine& operator=(const ModemCommandLine&) = delete;

    // Sends one command line (without its carriage return) and collects the reply.
    ModemReply command(std::string_view line);

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The fax classes a reply to AT+FCLASS=? lists ("0,1,1.0" gives 1 only: 0 is data, 1.0 is the
// T.31 name of Class 1 too).
struct FaxClasses {
    bool class1 = false, class2 = false, class20 = false;
};
FaxClasses fax_classes_from_reply(const ModemReply& reply);

} // namespace fax
