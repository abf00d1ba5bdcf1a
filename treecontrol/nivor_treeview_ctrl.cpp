/*
 * Implements the tree view control as a hosted automation object that owns a filter edit box, a
 * requery button and a document tree window inside one control window. The host makes and drops
 * that window through create_window and destroy_window. The children are created lazily, then
 * placed by OnDraw and OnSize from the layout functions. Init stores the connection settings and
 * opens the loader connection; a requery click, or Enter in the filter box, reaches OnCommand,
 * which starts a fill whose batches arrive through m_fillTarget. Keys go through
 * PreTranslateMessage to RouteKey, and dragging the sizing strip reports a new width through
 * FireChangeSize.
 */
#include "nivor_treeview_ctrl.h"

#include <cctype>

#include <QPainter>
#include <QWidget>

#include "automation/error.h"
#include "control_app_names.h"
#include "db_exception.h"
#include "decimal_text.h"
#include "doc_tree_wnd.h"
#include "filter_edit.h"
#include "nivor_treeview_identity.h"
#include "odbc_settings_keeper.h"
#include "odbctext/odbc_connect_text.h"
#include "os/environment.h"
#include "recordset_ex.h"
#include "requery_icon.h"
#include "run_query.h"
#include "treeview_ctrl_wnd.h"
#include "treeview_layout.h"
#include "ui/button.h"
#include "ui/dc.h"
#include "ui/dialogs.h"
#include "ui/keys.h"

using nivor_treeview::FocusPlace;
using nivor_treeview::FocusTarget;

namespace {

// The debug log goes beside the library that holds this function.
void ModuleAnchor() {}

// OLE_COLOR to a colour: 0x800000nn names system colour nn.
ui::COLORREF TranslateColor(std::uint32_t oleColor) {
    // For example, 0x80000005 reads system colour 5. Any other value keeps only its low 24 bits,
    // so its top byte is dropped.
    if ((oleColor & 0xFF000000u) == 0x80000000u) return ui::GetSysColor(int(oleColor & 0xFFu));
    return oleColor & 0x00FFFFFFu;
}

}  // namespace

CNIVOR_TreeViewCtrl::CNIVOR_TreeViewCtrl()
    : DispatchObject(nivor_treeview::kDispInterfaceName, nivor_treeview::kEventInterfaceName),
      m_log(CDebugLog::PathBesideModule(reinterpret_cast<const void*>(&ModuleAnchor))) {
    // Each folder batch of a fill is handed back to OnFolderBatch on this object.
    m_fillTarget = std::make_unique<CFillBatchTarget>([this](FolderBatch& batch) { OnFolderBatch(batch); });
    KeepOdbcSettingsLoaded();
    DeclareMembers();
    // The path map is parsed only when the environment variable is set; otherwise m_pathMap stays
    // as constructed.
    if (const std::optional<std::string> map = os::environment_variable("CORVANE_PATH_MAP"))
        m_pathMap = os::PathMap::parse(*map);
}

CNIVOR_TreeViewCtrl::~CNIVOR_TreeViewCtrl() {
    // The window goes first, so its children are detached before the loader is cancelled and the
    // objects and tree window are released.
    destroy_window();
    m_loaderConnection.CancelLoader();
    m_batchEvent.reset();
    ReleaseObjects(m_folders, m_documents, -1);
    m_treeWnd.reset();
}

// --- hosting ----------------------------------------------------------------------------------

QWidget* CNIVOR_TreeViewCtrl::create_window(QWidget* parent) {
    // A second call returns the window that already exists instead of making another.
    if (m_window) return m_window;
    // The children are widgets, so they can only be made once there is an application with
    // windows; a control that is only described or driven without a window never needs them.
    if (!m_filterBox) m_filterBox = std::make_unique<CFilterEdit>(this);
    if (!m_treeWnd) m_treeWnd = std::make_unique<CDocTreeWnd>(this);
    if (!m_requeryButton) m_requeryButton = std::make_unique<ui::Button>();
    // m_window is set before Create, so ControlWindow already finds the window while it is being
    // created; if Create fails, the window is deleted and no window is reported.
    auto* window = new CTreeViewCtrlWnd(*this);
    m_window = window;
    if (!window->Create(parent, ui::Rect(0, 0, m_extent.width(), m_extent.height()), 0,
                        ui::WS_CHILD | ui::WS_VISIBLE)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CNIVOR_TreeViewCtrl::destroy_window() {
    if (!m_window) return;
    // Deleting the window runs its destructor, which leads to OnWindowGone; that is what clears
    // m_window.
    delete m_window.data();  // its destructor destroys the window and hands the children back
}

QWidget* CNIVOR_TreeViewCtrl::window() const { return m_window.data(); }

CTreeViewCtrlWnd* CNIVOR_TreeViewCtrl::ControlWindow() const {
    return static_cast<CTreeViewCtrlWnd*>(m_window.data());
}

void CNIVOR_TreeViewCtrl::set_extent(QSize size) {
    m_extent = size;
    if (CTreeViewCtrlWnd* window = ControlWindow())
        window->SetWindowPos(nullptr, 0, 0, size.width(), size.height(),
                             ui::SWP_NOMOVE | ui::SWP_NOZORDER);
}

// The children still parented to the window are detached first. Qt deletes a widget's children
// with it, and these objects are owned by the unique_ptrs.
void CNIVOR_TreeViewCtrl::OnWindowGone() {
    for (ui::Window* child : std::initializer_list<ui::Window*>{
             m_filterBox.get(), m_requeryButton.get(), m_treeWnd.get()}) {
        if (child && child->parentWidget() == m_window.data()) child->setParent(nullptr);
    }
    m_window = nullptr;
}

std::vector<std::string> CNIVOR_TreeViewCtrl::property_pages() const {
    return {nivor_treeview::kLibrary.property_page.clsid};
}

ui::COLORREF CNIVOR_TreeViewCtrl::AmbientBackColor() const {
    // Without a site, the system window colour is used, written in the OLE system-colour form so
    // that TranslateColor reads it.
    return TranslateColor(m_site ? m_site->ambient_back_color() : 0x80000000u | ui::COLOR_WINDOW);
}

ui::Font CNIVOR_TreeViewCtrl::AmbientFont() const {
    if (!m_site) return ui::Font();
    const automation::FontDesc desc = m_site->ambient_font();
    // An empty ambient face name falls back to the default font's face, and a weight of 600 or
    // more counts as bold.
    ui::Font font = ui::Font::FromPoints(desc.name.empty() ? ui::Font().face : desc.name,
                                         desc.point_size, desc.weight >= 600, desc.italic);
    font.underline = desc.underline;
    font.strikeout = desc.strikethrough;
    return font;
}

int CNIVOR_TreeViewCtrl::ShowMessage(const std::string& text, unsigned flags) {
    // The host's message boxes come through its site: this library carries its own copy of the
    // window layer, whose process-wide service the host never sets.
    ui::DialogService* dialogs =
        m_site ? m_site->service<ui::DialogService>(automation::kDialogServiceName) : nullptr;
    // Without a site, or when the site has no dialog service, the library's own dialogs are used.
    if (!dialogs) dialogs = &ui::Dialogs();
    return dialogs->MessageBox(m_window.data(), text, nivor_treeview::kMessageCaption, flags);
}

// --- properties -------------------------------------------------------------------------------

std::string CNIVOR_TreeViewCtrl::GetFilter() {
    // When the box has no window, the cached filter text becomes empty.
    m_filterText = m_filterBox && m_filterBox->IsWindow() ? m_filterBox->GetWindowText() : "";
    return m_filterText;
}

void CNIVOR_TreeViewCtrl::SetFilter(const std::string& text) {
    if (m_filterBox && m_filterBox->IsWindow()) m_filterBox->SetWindowText(text);
}

void CNIVOR_TreeViewCtrl::SetDocMultiSelect(int32_t value) {
    // A value of 0 clears every selection mark except the caret's; other values only store the
    // setting.
    m_DocMultiSelect = value;
    // Without multiple selection only the caret's mark may stay.
    if (value == 0 && m_treeWnd && m_treeWnd->IsWindow())
        m_treeWnd->ClearOtherSelections(m_treeWnd->GetCaretItem());
}

void CNIVOR_TreeViewCtrl::SetDocTooltipFields(const std::string& fields) {
    m_DocTooltipFields = fields;
    // SetDocMultiSelect does not set this modified flag.
    m_modified = true;
}

// --- methods ----------------------------------------------------------------------------------

void CNIVOR_TreeViewCtrl::Init(const std::string& dsn, const std::string& userName,
                               const std::string& password, const std::string& initialCatalog) {
    m_DSN = dsn;
    m_UserName = userName;
    m_Password = password;
    m_InitialCatalog = initialCatalog;

    // A run still waiting on the old event is stopped before the event is replaced.
    m_loaderConnection.CancelLoader();
    // Each Init gets a fresh batch event, replacing the old one only after the loader is
    // cancelled.
    m_batchEvent = std::make_shared<CBatchEvent>();

    // With an empty DSN the other settings are still stored, but no connection is tried.
    if (m_DSN.empty()) {
        ShowMessage("No DSN specified. Call Init method!", ui::MB_OK);
        return;
    }
    // Data source names are lower-cased; a file DSN's path keeps its case, since the file
    // system tells cases apart.
    if (!odbctext::IsFileDataSource(m_DSN))
        for (char& c : m_DSN) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const odbctext::ConnectText connect =
        odbctext::BuildConnectText(m_DSN, m_UserName, m_Password, kTreeControlAppName);
    m_connectText = connect.text;
    if (!connect.ok()) {
        // A value that would add keywords to the connection text is refused outright.
        ShowMessage("Can not connect to database", ui::MB_OK);
        return;
    }
    // The loader connection is opened only when it is not connected already.
    if (!m_loaderConnection.IsConnected() &&
        !m_loaderConnection.OpenConnection(m_connectText, m_InitialCatalog)) {
        ShowMessage("Can not connect to database", ui::MB_OK);
        return;
    }
    // The children are created with empty rectangles; OnDraw and OnSize give them their real
    // places later.
    if (m_window) CreateChildren({}, {}, {});
}

void CNIVOR_TreeViewCtrl::SetMenu(int32_t menuId) {
    (void)menuId;  // kept for hosts that call it; it has never had an effect
}

void CNIVOR_TreeViewCtrl::Requery() {
    // outer keeps the flag of an enclosing automation call, so a nested call restores it instead
    // of clearing it.
    if (!m_requeryButton || !m_requeryButton->IsWindow() || !m_window) return;
    // Exactly what a click on the button sends; a database failure then belongs to this call.
    const bool outer = m_automationCall;
    m_automationCall = true;
    try {
        // The command reaches OnCommand, which rethrows a CDbException while m_automationCall is
        // set; here that exception becomes an automation error for the caller.
        ControlWindow()->SendCommand(kRequeryButtonId, ui::BN_CLICKED, m_requeryButton.get());
    } catch (const CDbException& e) {
        m_automationCall = outer;
        throw automation::Error(automation::ErrorCode::AutomationError, e.FailureText(),
                                nivor_treeview::kMessageCaption);
    }
    m_automationCall = outer;
}

int32_t CNIVOR_TreeViewCtrl::SqlInit(int32_t sqlIndex, const std::string& statement, int32_t cabinetId) {
    return m_statements.SqlInit(sqlIndex, statement, cabinetId);
}

int32_t CNIVOR_TreeViewCtrl::SqlAdd(int32_t sqlIndex, const std::string& statement) {
    return m_statements.SqlAdd(sqlIndex, statement);
}

void CNIVOR_TreeViewCtrl::SetCursorToTextArea(int32_t selectText) {
    if (!m_window) return;
    ControlWindow()->SetFocus();
    if (!m_filterBox || !m_filterBox->IsWindow()) return;
    m_filterBox->SetFocus();
    // Selecting the whole text also scrolls its caret (at the end) into view.
    if (selectText == 1) m_filterBox->SetSel(0, -1, false);
}

void CNIVOR_TreeViewCtrl::SetTextAreaKeyCode(int32_t keyCode) {
    // RouteKey receives this code on each key message.
    m_filterKeyCode = static_cast<std::uint32_t>(keyCode);
}

int32_t CNIVOR_TreeViewCtrl::SqlRecentDocsInit(const std::string& statement) {
    // The Init call replaces the recent-documents statement, and each Add call appends to it; both
    // return 0.
    m_recentDocsStatement = statement;
    return 0;
}

int32_t CNIVOR_TreeViewCtrl::SqlRecentDocsAdd(const std::string& statement) {
    m_recentDocsStatement += statement;
    return 0;
}

void CNIVOR_TreeViewCtrl::OverrideMenuItem(int32_t actionId, const std::string& menuText) {
    // These three menu calls only reach the tree object when it exists, and they do nothing before
    // the control's children are made.
    if (m_treeWnd) m_treeWnd->RetitleMenuItems(actionId, menuText);
}

void CNIVOR_TreeViewCtrl::HideMenuItem(int32_t actionId) {
    if (m_treeWnd) m_treeWnd->DeleteMenuItems(actionId);
}

void CNIVOR_TreeViewCtrl::DeactivateMenuItem(int32_t actionId) {
    if (m_treeWnd) m_treeWnd->DisableMenuItems(actionId);
}

// --- fill -------------------------------------------------------------------------------------

std::unique_ptr<CRecordsetEx> CNIVOR_TreeViewCtrl::RunQuery(const std::string& sql) {
    // Fill queries run on m_queryConnection and report a failed connection in a message box.
    return ::RunQuery(m_queryConnection, m_connectText, m_InitialCatalog, sql,
                      [this] { ShowMessage("Can not connect to database", ui::MB_OK); });
}

void CNIVOR_TreeViewCtrl::ReloadCabinets() {
    // The list is cleared first, so a failed query leaves it empty.
    m_cabinets.Clear();
    std::unique_ptr<CRecordsetEx> cabinets = RunQuery(
        "SELECT tzo_cabinet.id, tzo_cabinet.description, tzo_cabinet.icon_location FROM "
        "tzo_cabinet ORDER BY tzo_cabinet.seq_no");
    if (!cabinets) return;
    for (; !cabinets->IsEOF(); cabinets->MoveNext()) {
        CCabinetEntry entry;
        const std::string idText = cabinets->GetFieldText(0);
        entry.id = DecimalTextToInt(idText);
        entry.description = cabinets->GetFieldText(1);
        entry.iconPath = cabinets->GetFieldText(2);
        // The id goes into the statement as a number, never as the text the database gave.
        std::unique_ptr<CRecordsetEx> menu = ::RunQuery(
            m_loaderConnection, m_connectText, m_InitialCatalog,
            "SELECT tzo_cab_menu_xref.menu_group_id FROM tzo_cab_menu_xref WHERE "
            "tzo_cab_menu_xref.cabinet_id=" + std::to_string(entry.id),
            {});
        // Only the first row's group is taken.
        if (menu && !menu->IsEOF()) entry.menuGroup = DecimalTextToInt(menu->GetFieldText(0));
        m_cabinets.Append(std::move(entry));
    }
}

bool CNIVOR_TreeViewCtrl::OnCommand(int id, int code, ui::Window* sender) {
    // The cached filter text is refreshed even when no fill starts, and even without a DSN.
    GetFilter();  // the fill works with the text the box holds now
    if (m_DSN.empty()) return false;

    bool startFill = false;
    // Only the requery button's codes 0 and 1 start a fill; any other sender or code leaves the
    // command unhandled.
    if (m_requeryButton && sender == m_requeryButton.get() && (code == 0 || code == 1)) {
        startFill = true;
    } else if (m_filterBox && sender == m_filterBox.get()) {
        // Enter in the filter box moves the focus on; the box's notice arrives while the key is
        // still down.
        const auto enterState = static_cast<std::uint16_t>(ui::GetKeyState(ui::VK_RETURN));
        // GetKeyState sets the high bit of its 16-bit result while the key is down, so the 0xF000
        // mask is nonzero only when Enter is held.
        startFill = (enterState & 0xF000) != 0;
    }
    if (m_DebugMode != 0) {
        // The sender's child id stands for the window handle the message would carry.
        const unsigned wParam = (static_cast<unsigned>(code) << 16) | (static_cast<unsigned>(id) & 0xFFFFu);
        WriteLog("OnCommand - wParam: " + std::to_string(static_cast<int>(wParam)) +
                 ", lParam: " + std::to_string(sender ? sender->GetDlgCtrlID() : 0) +
                 ", startfill: " + std::to_string(startFill ? 1 : 0) +
                 ", pendingfill: " + std::to_string(m_pendingFill ? 1 : 0));
    }
    if (!startFill) return false;
    // The running fill's first batch comes first.
    if (m_pendingFill || m_startingFill) return false;
    try {
        StartFill();
    } catch (const CDbException& e) {
        // Inside a window message the failure is shown in the standard error box; inside an
        // automation call it is that call's exception.
        if (m_automationCall) throw;
        ShowMessage(e.FailureText(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    }
    // Returns true once a fill was tried, even if its failure was only shown in a box.
    return true;
}

// --- window -----------------------------------------------------------------------------------

int CNIVOR_TreeViewCtrl::OnCreate() {
    // The font is only stored here; OnDraw applies it to the filter box once the box exists.
    m_filterBoxFont = ui::Font::FromPoints("MS Sans Serif", 8);
    m_hasFilterBoxFont = true;
    return 0;
}

void CNIVOR_TreeViewCtrl::OnDestroy() {
    // No loader run may outlive the window it posts to; its notices die with the window.
    m_loaderConnection.CancelLoader();
    // Clearing the run and the pending flag lets the next fill start once a new window exists.
    m_fillRun = 0;
    m_pendingFill = false;
}

void CNIVOR_TreeViewCtrl::OnSetFocus() {
    if (m_filterBox && m_filterBox->IsWindow()) m_filterBox->SetFocus();
}

bool CNIVOR_TreeViewCtrl::CreateChildren(const ui::Rect& filterRect, const ui::Rect& buttonRect,
                                         const ui::Rect& treeRect) {
    CTreeViewCtrlWnd* window = ControlWindow();
    if (!window) return false;
    // Each child is created only when it has no window yet. The first failure returns false and
    // leaves the later children uncreated.
    if (!m_filterBox->IsWindow() &&
        !m_filterBox->Create(window, filterRect, kFilterBoxId,
                             ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_TABSTOP,
                             ui::WS_EX_CLIENTEDGE))
        return false;
    if (!m_requeryButton->IsWindow()) {
        if (!m_requeryButton->Create(window, buttonRect, kRequeryButtonId,
                                     ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::BS_ICON))
            return false;
        m_requeryButton->SetIcon(nivor_treeview::RequeryIcon());
    }
    if (!m_treeWnd->IsWindow() &&
        !m_treeWnd->Create(window, treeRect, kTreeWindowId,
                           ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_TABSTOP |
                               CDocTreeWnd::kTreeStyles,
                           ui::WS_EX_CLIENTEDGE))
        return false;
    return true;
}

bool CNIVOR_TreeViewCtrl::draw_windowless(QPainter& painter, const QRect& bounds) {
    // QRect's right and bottom are inclusive, so 1 is added: a 100 x 50 rectangle at 0,0 has right
    // 99 and becomes 0,0 to 100,50.
    const ui::Rect r(bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
    ui::DC dc(painter, r);
    // Passing false means a windowless paint never creates or moves the children.
    OnDraw(dc, r, false);
    return true;
}

void CNIVOR_TreeViewCtrl::OnDraw(ui::DC& dc, const ui::Rect& bounds, bool placeChildren) {
    // The back brush is made once and kept, whatever the ambient colour does later.
    if (!m_hasBackBrush) {
        // The brush is made on the first paint only; later changes to the ambient colour do not
        // reach it.
        m_backBrush = ui::Brush::Solid(AmbientBackColor());
        m_hasBackBrush = true;
    }
    dc.FillRect(bounds, m_backBrush);
    dc.SetBkMode(ui::TRANSPARENT);

    CTreeViewCtrlWnd* window = ControlWindow();
    // The background is painted even when there is no control window.
    if (!window || !window->IsWindow()) return;

    const bool splitter = m_ShowSplitter != 0;
    const nivor_treeview::ChildLayout layout = nivor_treeview::LayOutChildren(bounds, splitter);
    // The sizing strip is drawn only when the splitter is shown.
    if (splitter) dc.Draw3dRect(layout.strip, nivor_treeview::kStripLight, nivor_treeview::kStripDark);
    if (!placeChildren) return;

    // The first rectangles matter only to the children being created now; PlaceChildren then moves
    // every child to the current layout anyway.
    const nivor_treeview::ChildLayout first = nivor_treeview::FirstChildRects(bounds);
    if (!CreateChildren(first.filterBox, first.requeryButton, first.tree)) return;
    PlaceChildren(layout);

    dc.SelectObject(AmbientFont());
    // The stored font is set only when the filter box's font differs, which avoids repainting the
    // box on every draw.
    if (m_hasFilterBoxFont && !(m_filterBox->GetFont() == m_filterBoxFont))
        m_filterBox->SetFont(m_filterBoxFont, true);
}

void CNIVOR_TreeViewCtrl::PlaceChildren(const nivor_treeview::ChildLayout& layout) {
    // SWP_SHOWWINDOW also shows any child that is hidden.
    constexpr std::uint32_t place = ui::SWP_SHOWWINDOW | ui::SWP_NOZORDER;
    const auto moveTo = [&](ui::Window& child, const ui::Rect& r) {
        child.SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), place);
    };
    moveTo(*m_requeryButton, layout.requeryButton);
    moveTo(*m_treeWnd, layout.tree);
    moveTo(*m_filterBox, layout.filterBox);
}

void CNIVOR_TreeViewCtrl::OnSize(int cx, int cy) {
    // The children cover the whole control, so a control made smaller may have nothing left
    // to paint, and the paint would never place them again: place them here as well.
    if (!m_filterBox || !m_filterBox->IsWindow() || !m_requeryButton->IsWindow() ||
        !m_treeWnd->IsWindow())
        return;
    // The layout is computed over the new client size, from the origin.
    PlaceChildren(nivor_treeview::LayOutChildren({0, 0, cx, cy}, m_ShowSplitter != 0));
    if (CTreeViewCtrlWnd* window = ControlWindow()) window->Invalidate();
}

FocusPlace CNIVOR_TreeViewCtrl::FocusPlaceNow() const {
    ui::Window* focus = ui::Window::GetFocus();
    // No focused window, or a window that is not one of the three children, counts as Elsewhere.
    if (!focus) return FocusPlace::Elsewhere;
    if (focus == m_filterBox.get()) return FocusPlace::FilterBox;
    if (focus == m_requeryButton.get()) return FocusPlace::Button;
    if (focus == m_treeWnd.get()) return FocusPlace::Tree;
    return FocusPlace::Elsewhere;
}

void CNIVOR_TreeViewCtrl::MoveFocus(FocusTarget target) {
    ui::Window* to = nullptr;
    switch (target) {
        case FocusTarget::None: return;
        case FocusTarget::Control: to = ControlWindow(); break;
        case FocusTarget::FilterBox: to = m_filterBox.get(); break;
        case FocusTarget::Button: to = m_requeryButton.get(); break;
        case FocusTarget::Tree: to = m_treeWnd.get(); break;
    }
    // If the target is missing or has no window yet, the focus stays where it was.
    if (to && to->IsWindow()) to->SetFocus();
}

bool CNIVOR_TreeViewCtrl::PreTranslateMessage(const ui::Message& message) {
    // Only key-down and key-up messages are routed; every other message goes on untouched.
    if (message.message != ui::WM_KEYDOWN && message.message != ui::WM_KEYUP) return false;
    nivor_treeview::KeyInput input;
    input.keyDown = message.message == ui::WM_KEYDOWN;
    input.key = message.key;
    // GetKeyState returns a negative value while Shift is down.
    input.shift = ui::GetKeyState(ui::VK_SHIFT) < 0;
    const FocusPlace focus = FocusPlaceNow();
    const nivor_treeview::KeyRoute route = nivor_treeview::RouteKey(input, focus, m_filterKeyCode);
    if (route.toFocusedChild) {
        // The tree receives the key when it has the focus; any other focus place sends it to the
        // filter box. The key then counts as handled.
        ui::Window* child = focus == FocusPlace::Tree ? static_cast<ui::Window*>(m_treeWnd.get())
                                                      : static_cast<ui::Window*>(m_filterBox.get());
        ui::Message forwarded = message;
        forwarded.target = child;
        child->SendMessage(forwarded);
        return true;
    }
    // Otherwise the focus may move, and route.eaten decides whether the message still goes on.
    MoveFocus(route.focusTo);
    return route.eaten;
}

void CNIVOR_TreeViewCtrl::OnMouseMove(std::uint32_t, ui::Point point) {
    CTreeViewCtrlWnd* window = ControlWindow();
    if (!window) return;
    const bool hit = nivor_treeview::CSizingStrip::Hit(window->GetClientRect(), m_ShowSplitter != 0, point);
    // During a fill, the fill's pointer is kept unless the mouse is over the strip or dragging it.
    if (m_pendingFill && !hit && !m_strip.Dragging()) return;  // the fill's pointer stays
    window->SetCursor(hit || m_strip.Dragging() ? ui::Cursor::SizeWE : ui::Cursor::Arrow);
}

void CNIVOR_TreeViewCtrl::OnLButtonDown(std::uint32_t, ui::Point point) {
    CTreeViewCtrlWnd* window = ControlWindow();
    if (!window) return;
    // Capturing the mouse makes the button-up reach this window even when it is released outside.
    if (m_strip.Press(window->GetClientRect(), m_ShowSplitter != 0, point)) {
        window->SetCursor(ui::Cursor::SizeWE);
        window->SetCapture();
    }
}

void CNIVOR_TreeViewCtrl::OnLButtonUp(std::uint32_t, ui::Point point) {
    CTreeViewCtrlWnd* window = ControlWindow();
    // A release without this window's capture abandons any drag that was started.
    if (!window || ui::Window::GetCapture() != window) {
        m_strip.Abandon();
        return;
    }
    const std::optional<nivor_treeview::StripRelease> release =
        m_strip.Release(point.x, m_AllowSizing != 0);
    if (release) {
        // The host is told the width first; its handler may drop the window, so the window is
        // looked up again.
        FireChangeSize(release->width);
        window = ControlWindow();  // the host may have let go of the window meanwhile
        if (release->resize && window) {
            const int height = window->GetClientRect().Height();
            window->SetWindowPos(nullptr, 0, 0, release->width, height,
                                 ui::SWP_NOMOVE | ui::SWP_NOZORDER);
            m_extent = QSize(release->width, height);
            // The resize is allowed once: AllowSizing is cleared, so later drags only report
            // widths until it is set again.
            m_AllowSizing = 0;
        }
    }
    // The capture is released whether or not the drag produced a width.
    ui::Window::ReleaseCapture();
}
