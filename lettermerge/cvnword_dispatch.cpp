// The control's dispatch interface _DCvnword: eight methods with fixed dispatch ids, and an
// empty event interface. The merges and the picture editor are not served by this build yet:
// they raise an error instead of answering 0 as if they had done their work.
#include <string>

#include "automation/error.h"
#include "cvnword_ctrl.h"

namespace {

[[noreturn]] void NotAvailable(const char* method) {
    throw automation::Error(automation::ErrorCode::NotSupported,
                            std::string(method) + " is not available in this build");
}

}  // namespace

void CCvnwordCtrl::DeclareMembers() {
    automation::MemberTable& m = members();
    const std::vector<std::string> merge = {"templates_fullpath", "document_fullpath", "dsn_name",
                                            "update_sql", "user_name", "password"};
    using S = std::string;
    const auto described = [](automation::MemberInfo& member) { member.help = "method " + member.name; };
    described(m.method(1, "MakeNewDoc", merge,
             [](S, S, S, S, S, S) -> int32_t { NotAvailable("MakeNewDoc"); }));
    described(m.method(2, "SqlInit", {"sql_index", "sql_statement"},
             [this](int32_t i, S s) { return SqlInit(i, s); }));
    described(m.method(3, "SqlAdd", {"sql_index", "sql_statement"},
             [this](int32_t i, S s) { return SqlAdd(i, s); }));
    described(m.method(4, "EditPicture", {"pic_path"}, [](S) -> int32_t { NotAvailable("EditPicture"); }));
    described(m.method(5, "SetDebugMode", {"debug"}, [this](bool on) { SetDebugMode(on); }));
    described(m.method(6, "MakeNewDocODBC", merge,
             [](S, S, S, S, S, S) -> int32_t { NotAvailable("MakeNewDocODBC"); }));
    described(m.method(7, "SelectInit", {"sql_index", "sql_statement"},
             [this](int32_t i, S s) { return SelectInit(i, s); }));
    described(m.method(8, "SelectAdd", {"sql_index", "sql_statement"},
             [this](int32_t i, S s) { return SelectAdd(i, s); }));
}
