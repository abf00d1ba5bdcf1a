// The send form's calls on the fax control, by member name, so that it works through the
// control's automation members whatever fax service stands behind the control. Every put and
// method call is reported to the member trace when one is installed (a headless run prints it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "automation/variant.h"

namespace automation { class Dispatch; }

namespace faxdesk {

// Receives "put NAME VALUE" and "call NAME(ARGS)" lines, in the order the calls are made.
using MemberTrace = std::function<void(const std::string& line)>;
void SetMemberTrace(MemberTrace trace);

class ControlMembers {
public:
    explicit ControlMembers(automation::Dispatch& control) : control_(control) {}
    automation::Variant Get(const std::string& name, std::vector<automation::Variant> index = {});
    void Put(const std::string& name, const automation::Variant& value);
    void Call(const std::string& name, std::vector<automation::Variant> args = {});

private:
    automation::Dispatch& control_;
};

}  // namespace faxdesk
