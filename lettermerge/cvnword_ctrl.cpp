#include "cvnword_ctrl.h"

#include "cvnword_identity.h"

namespace {

// Any address inside this module finds the library the control was loaded from.
void ModuleAnchor() {}

}  // namespace

CCvnwordCtrl::CCvnwordCtrl()
    : CCvnwordCtrl(CDebugLog::PathBesideModule(reinterpret_cast<const void*>(&ModuleAnchor))) {}

CCvnwordCtrl::CCvnwordCtrl(std::filesystem::path logFile)
    : DispatchObject(cvnword::kDispInterfaceName, cvnword::kEventInterfaceName),
      m_log(std::move(logFile), CDebugLog::LineEnd::CRLF) {
    DeclareMembers();
}

void CCvnwordCtrl::WriteLog(std::string_view message) const {
    if (!m_debug || m_log.Path().empty()) return;
    m_log.WriteLog(message);
}
