// The control's dispatch interface _DCvnword: eight methods with fixed dispatch ids, and an
// empty event interface.
#include <string>

#include "cvnword_ctrl.h"
#include "cvnword_identity.h"

void CCvnwordCtrl::DeclareMembers() {
    automation::MemberTable& m = members();
    m.set_attributes({cvnword::kDispInterfaceId, cvnword::kDispInterfaceHelp},
                     {cvnword::kEventInterfaceId, cvnword::kEventInterfaceHelp});
    const std::vector<std::string> merge = {"templates_fullpath", "document_fullpath", "dsn_name",
                                            "update_sql", "user_name", "password"};
    using S = std::string;
    const auto described = [](automation::MemberInfo& member) { member.help = "method " + member.name; };
    described(m.method(1, "MakeNewDoc", merge,
             [this](S t, S d, S dsn, S u, S user, S pw) { return MakeNewDoc(t, d, dsn, u, user, pw); }));
    described(m.method(2, "SqlInit", {"sql_index", "sql_statement"},
             [this](int32_t i, S s) { return SqlInit(i, s); }));
    described(m.method(3, "SqlAdd", {"sql_index", "sql_statement"},
             [this](int32_t i, S s) { return SqlAdd(i, s); }));
    described(m.method(4, "EditPicture", {"pic_path"}, [this](S pic_path) { return EditPicture(pic_path); }));
    described(m.method(5, "SetDebugMode", {"debug"}, [this](bool on) { SetDebugMode(on); }));
    described(m.method(6, "MakeNewDocODBC", merge,
             [this](S t, S d, S dsn, S u, S user, S pw) { return MakeNewDocODBC(t, d, dsn, u, user, pw); }));
    described(m.method(7, "SelectInit", {"sql_index", "sql_statement"},
             [this](int32_t i, S s) { return SelectInit(i, s); }));
    described(m.method(8, "SelectAdd", {"sql_index", "sql_statement"},
             [this](int32_t i, S s) { return SelectAdd(i, s); }));
}
