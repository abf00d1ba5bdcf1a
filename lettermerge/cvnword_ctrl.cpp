#include "cvnword_ctrl.h"

#include <QPainter>
#include <QWidget>

#include "automation/control_site.h"
#include "cvnword_design_face.h"
#include "cvnword_identity.h"
#include "edit_picture.h"
#include "merge_result.h"
#include "os/environment.h"
#include "odbc_settings_keeper.h"
#include "paint_paths.h"
#include "ui/dialogs.h"

namespace {

// Any address inside this module finds the library the control was loaded from.
void ModuleAnchor() {}

}  // namespace

CCvnwordCtrl::CCvnwordCtrl()
    : CCvnwordCtrl(CDebugLog::PathBesideModule(reinterpret_cast<const void*>(&ModuleAnchor))) {}

CCvnwordCtrl::CCvnwordCtrl(std::filesystem::path logFile)
    : DispatchObject(cvnword::kDispInterfaceName, cvnword::kEventInterfaceName),
      m_log(std::move(logFile), CDebugLog::LineEnd::CRLF) {
    KeepOdbcSettingsLoaded();
    DeclareMembers();
    if (const std::optional<std::string> map = os::environment_variable("CORVANE_PATH_MAP"))
        m_pathMap = os::PathMap::parse(*map);
}

CCvnwordCtrl::~CCvnwordCtrl() { destroy_window(); }

std::vector<std::string> CCvnwordCtrl::property_pages() const {
    return {cvnword::kLibrary.property_page.clsid};
}

bool CCvnwordCtrl::HostInUserMode() const { return !m_site || m_site->ambient_user_mode(); }

QWidget* CCvnwordCtrl::create_window(QWidget* parent) {
    if (m_designFace) return m_designFace;
    if (HostInUserMode()) return nullptr;
    auto* face = new CCvnwordDesignFace;
    m_designFace = face;
    if (!face->Create(parent, ui::Rect{0, 0, m_extent.width(), m_extent.height()}, 0,
                      ui::WS_CHILD | ui::WS_VISIBLE)) {
        delete face;
        return nullptr;
    }
    return face;
}

void CCvnwordCtrl::destroy_window() { delete m_designFace.data(); }

void CCvnwordCtrl::set_extent(QSize size) {
    m_extent = size;
    if (auto* face = static_cast<ui::Window*>(m_designFace.data())) face->MoveWindow(0, 0, size.width(), size.height());
}

bool CCvnwordCtrl::draw_windowless(QPainter& painter, const QRect& bounds) {
    const ui::Rect r(bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
    ui::DC dc(painter, r);
    DrawCvnwordFace(dc, r);
    return true;
}

void CCvnwordCtrl::ambient_changed(automation::DispId id) {
    if (id != automation::kAmbientUserMode && id != automation::kDispIdUnknown) return;
    // Switching to run time hides the face; back in design mode it shows again.
    if (m_designFace) m_designFace->setVisible(!HostInUserMode());
}

void CCvnwordCtrl::WriteLog(std::string_view message) const {
    if (!m_debug || m_log.Path().empty()) return;
    m_log.WriteLog(message);
}

ui::DialogService& CCvnwordCtrl::Dialogs() const {
    // This library carries its own copy of the window layer, whose process-wide service the
    // host never sets: the host's dialogs come through its site.
    ui::DialogService* dialogs =
        m_site ? m_site->service<ui::DialogService>(automation::kDialogServiceName) : nullptr;
    return dialogs ? *dialogs : ui::Dialogs();
}

QWidget* CCvnwordCtrl::ContainerWindow() const { return m_site ? m_site->container_window() : nullptr; }

int32_t CCvnwordCtrl::ContainerWindowNumber() const {
    // The native window's number when the container has one already; none is made for this.
    const QWidget* container = ContainerWindow();
    return container ? static_cast<int32_t>(container->internalWinId()) : 0;
}

void CCvnwordCtrl::ShowMessage(const std::string& text) const {
    Dialogs().MessageBox(ContainerWindow(), text, cvnword::kMessageCaption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

std::optional<CWordMerge> CCvnwordCtrl::StartWord() {
    WriteLog("Create Word App");
    std::optional<CWordMerge> word;
    try {
        word.emplace(m_letterOptions, [this](std::string_view line) { WriteLog(line); });
    } catch (const std::exception&) {
        ShowMessage("Couldn't start Word and get Application object.");
    }
    return word;
}

int32_t CCvnwordCtrl::EditPicture(const std::string& pic_path) {
    // The hook library is found beside the library that holds the control.
    return ::EditPicture(pic_path, HelpFilePathOfModule(reinterpret_cast<const void*>(&ModuleAnchor)));
}
