// The document tree control: a filter box and a requery button over the document tree, with a
// sizing strip at the right edge. A host creates it by ProgID, sets its properties, calls Init
// and drives it through automation; the control answers with events. What the tree shows and
// how it is filled, expanded and commanded is the tree window's and the fill's business; this
// class holds the members they share, places the children and routes focus and keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QWidget>
#include <QSize>

#include "automation/dispatch_object.h"
#include "automation/windowed_control.h"
#include "batch_event.h"
#include "cabinet_list.h"
#include "db_connection.h"
#include "debug_log.h"
#include "fill_batches.h"
#include "focus_cycle.h"
#include "os/path_map.h"
#include "sizing_strip.h"
#include "statement_list.h"
#include "tree_entry_array.h"
#include "treeview_layout.h"
#include "ui/drawing_tools.h"
#include "ui/geometry.h"
#include "ui/messages.h"
#include "ui/tree_view.h"

namespace os {
class DesktopOpener;
}

namespace ui {
class Button;
class DC;
class Window;
}  // namespace ui

class CDocTreeWnd;
class CFilterEdit;
class CTreeViewCtrlWnd;
class CRecordsetEx;

class CNIVOR_TreeViewCtrl : public automation::DispatchObject, public automation::WindowedControl {
public:
    // Child window ids.
    static constexpr int kFilterBoxId = 1;
    static constexpr int kTreeWindowId = 2;
    static constexpr int kRequeryButtonId = 3;

    // Event ids of the event interface.
    enum EventId : automation::DispId {
        eventCabinetCommand = 1,
        eventFolderCommand = 2,
        eventDocTypeCommand = 3,
        eventDocumentCommand = 4,
        eventDocumentSelected = 5,
        eventDocumentDblClick = 6,
        eventDocumentDeselected = 7,
        eventSqlRequest = 8,
        eventFilterApplied = 9,
        eventDELPressed = 10,
        eventPopupMenu = 11,
        eventDeferredFileCommand = 12,
        eventDeferDocSelected = 13,
        eventDeferDocDeselected = 14,
        eventDeferDocDblClick = 15,
        eventChangeSize = 16,
    };

    CNIVOR_TreeViewCtrl();
    ~CNIVOR_TreeViewCtrl() override;

    // --- automation::Dispatch / WindowedControl ------------------------------------------------
    automation::WindowedControl* windowed_control() override { return this; }
    void set_site(automation::ControlSite* site) override { m_site = site; }
    QWidget* create_window(QWidget* parent) override;
    void destroy_window() override;
    QWidget* window() const override;
    QSize preferred_size() const override { return {250, 300}; }
    void set_extent(QSize size) override;
    // A container's drawing of the control without its window (a print, a preview): OnDraw
    // into the painter's bounds, placing no child.
    bool draw_windowless(QPainter& painter, const QRect& bounds) override;

    // The control's property pages: its one page "General", opened by the properties verb.
    std::vector<std::string> property_pages() const override;
    bool IsModified() const { return m_modified; }

    // --- properties -------------------------------------------------------------------------
    int32_t GetDocumentId();
    void SetDocumentId(int32_t documentId);
    std::string GetFilter();
    void SetFilter(const std::string& text);
    int32_t GetSelectedCount();
    int32_t GetDocMultiSelect() const { return m_DocMultiSelect; }
    void SetDocMultiSelect(int32_t value);
    void SetDocTooltipFields(const std::string& fields);

    // Plain stored properties (read and written by the dispatch table directly).
    int m_Security = 0;
    int m_IsAdmin = 0;
    std::string m_DefaultExpand = "1";
    std::string m_ServerType;
    int m_DebugMode = 0;
    std::string m_DocTooltipFields;
    int m_PopupMenu = 1;
    int m_ShowArchivedDocs = 0;
    int m_ShowInternalDeferredQueue = 0;
    int m_ShowSplitter = 0;
    int m_AllowSizing = 0;
    std::string m_DeferredFolder;
    std::string m_DocFilter;
    std::string m_DOBFormat = "%m/%d/%Y";
    std::string m_LoginID;

    // --- methods ----------------------------------------------------------------------------
    void Init(const std::string& dsn, const std::string& userName, const std::string& password,
              const std::string& initialCatalog);
    void SaveSelectedDocs(const std::string& file);
    void SetMenu(int32_t menuId);
    void Requery();
    void ExpandCabinet(int32_t cabinetId, int32_t flag);
    std::string GetSelectedDocIds();
    int32_t SqlInit(int32_t sqlIndex, const std::string& statement, int32_t cabinetId);
    int32_t SqlAdd(int32_t sqlIndex, const std::string& statement);
    void SetCursorToTextArea(int32_t selectText);
    void SetTextAreaKeyCode(int32_t keyCode);
    void DeleteSelectedDocs();
    void OpenDoc(int32_t docId);
    void PrintSQL(const std::string& fileName);
    std::string GetCurrentObject(int32_t levelNumber);
    void ExpandNodes();
    void RefreshSelectedNode();
    int32_t SqlRecentDocsInit(const std::string& statement);
    int32_t SqlRecentDocsAdd(const std::string& statement);
    void OverrideMenuItem(int32_t actionId, const std::string& menuText);
    void HideMenuItem(int32_t actionId);
    void DeactivateMenuItem(int32_t actionId);
    std::string GetSelectedDeferredFile();
    std::string GetDeferredFile(int32_t hItem);

    // --- events (fired on the window thread) -------------------------------------------------
    void FireCabinetCommand(int32_t cabinetId, int32_t cmdId) { fire(eventCabinetCommand, cabinetId, cmdId); }
    void FireFolderCommand(const std::string& folderCode, int32_t cmdId) { fire(eventFolderCommand, folderCode, cmdId); }
    void FireDocTypeCommand(int32_t docTypeId, int32_t cmdId) { fire(eventDocTypeCommand, docTypeId, cmdId); }
    void FireDocumentCommand(int32_t docId, int32_t cmdId) { fire(eventDocumentCommand, docId, cmdId); }
    void FireDocumentSelected(int32_t docId, const std::string& fileName) { fire(eventDocumentSelected, docId, fileName); }
    void FireDocumentDblClick(int32_t docId) { fire(eventDocumentDblClick, docId); }
    void FireDocumentDeselected(int32_t docId, const std::string& fileName) { fire(eventDocumentDeselected, docId, fileName); }
    void FireSqlRequest() { fire(eventSqlRequest); }
    void FireFilterApplied() { fire(eventFilterApplied); }
    void FireDELPressed() { fire(eventDELPressed); }
    void FirePopupMenu() { fire(eventPopupMenu); }
    void FireDeferredFileCommand(int32_t hItem, int32_t cmdId) { fire(eventDeferredFileCommand, hItem, cmdId); }
    void FireDeferDocSelected(int32_t hItem) { fire(eventDeferDocSelected, hItem); }
    void FireDeferDocDeselected(int32_t hItem) { fire(eventDeferDocDeselected, hItem); }
    void FireDeferDocDblClick(int32_t hItem) { fire(eventDeferDocDblClick, hItem); }
    void FireChangeSize(int32_t width) { fire(eventChangeSize, width); }

    // --- what the fill, the expansion and the tree window share -----------------------------
    const std::string& DSN() const { return m_DSN; }
    const std::string& ConnectText() const { return m_connectText; }
    const std::string& InitialCatalog() const { return m_InitialCatalog; }
    const std::string& RecentDocsStatement() const { return m_recentDocsStatement; }
    const CStatementList& Statements() const { return m_statements; }
    CCabinetList& Cabinets() { return m_cabinets; }
    CTreeEntryArray& Folders() { return m_folders; }
    CTreeEntryArray& Documents() { return m_documents; }
    CDbConnection& LoaderConnection() { return m_loaderConnection; }
    CDbConnection& QueryConnection() { return m_queryConnection; }
    const std::shared_ptr<CBatchEvent>& BatchEvent() const { return m_batchEvent; }
    // A query on the query connection (opened on first use); null when it cannot be opened or
    // gives no columns. A failing statement throws CDbException.
    std::unique_ptr<CRecordsetEx> RunQuery(const std::string& sql);
    void ReloadCabinets();
    // The message box every message of the control goes through (caption "NIVOR TreeView
    // Control"); answered by the host's dialog service when it offers one.
    int ShowMessage(const std::string& text, unsigned flags = 0);

    // The children; null or without a window until they are created.
    CFilterEdit* FilterBox() const { return m_filterBox.get(); }
    ui::Button* RequeryButton() const { return m_requeryButton.get(); }
    CDocTreeWnd* TreeWindow() const { return m_treeWnd.get(); }
    CTreeViewCtrlWnd* ControlWindow() const;
    // The host's site (null before set_site): its services reach the children.
    automation::ControlSite* Site() const { return m_site; }

    // --- the control window's handlers --------------------------------------------------------
    int OnCreate();
    void OnDestroy();
    // The window is being deleted by its parent: the children are ours, not its.
    void OnWindowGone();
    void OnSetFocus();
    void OnSize(int cx, int cy);
    void OnMouseMove(std::uint32_t flags, ui::Point point);
    void OnLButtonDown(std::uint32_t flags, ui::Point point);
    void OnLButtonUp(std::uint32_t flags, ui::Point point);
    // True when the message was eaten.
    bool PreTranslateMessage(const ui::Message& message);
    // Paints the control into the bounds; also places the children (there is no size handler)
    // unless the drawing is a container's without the window.
    void OnDraw(ui::DC& dc, const ui::Rect& bounds, bool placeChildren = true);
    // True when handled; false passes the command on to the default handling.
    bool OnCommand(int id, int code, ui::Window* sender);

    // --- fill (window thread) ------------------------------------------------------------------
    // A fill has started its loader and no batch has come yet: a second fill start is ignored.
    bool IsFillPending() const { return m_pendingFill; }
    // The current fill's loader run has not ended yet; its number (0 when none is going).
    bool IsFillLoading() const { return m_fillRun != 0; }
    unsigned FillRun() const { return m_fillRun; }
    // Where the loader hands its batches; they are placed on the window thread.
    CFolderBatchTarget& FillBatchTarget() { return *m_fillTarget; }
    // Makes the node of the cabinet at this position of the cabinet list, in list order among
    // the cabinet nodes; none when the tree has no window.
    ui::TreeItem CreateCabinetNode(int position);
    // Makes the recent-documents cabinet's node when the list has that cabinet, and expands it
    // when DefaultExpand names it.
    void EnsureRecentCabinet();
    bool IsDefaultExpanded(int cabinetId) const { return ::IsDefaultExpanded(m_DefaultExpand, cabinetId); }

    // --- expansion (window thread) ------------------------------------------------------------
    // Fills the node's children by its kind: documents of a folder, a document type or a
    // document cabinet (queried once, while the node has no child), the deferred queue (listed
    // at every call). A failing statement throws CDbException; nodes placed before it stay.
    void ExpandNode(ui::TreeItem node);
    void ListDeferredFolders(ui::TreeItem node);
    void ListDeferredFiles(ui::TreeItem node);

    // --- document operations (window thread) --------------------------------------------------
    // Opens the document's file with the desktop's handler; nothing when its path is unsafe.
    void OpenDocumentFile(int docId);
    // The selected document and deferred-file nodes, parent before children.
    std::vector<ui::TreeItem> CollectSelectedItems() const;
    // First empty slot of the folder-object array, -1 when none.
    int FirstFreeFolderSlot() const { return m_folders.FirstFreeSlot(); }
    // Where documents are opened; null restores the desktop's own opener.
    void SetDesktopOpener(os::DesktopOpener* opener) { m_opener = opener; }
    // Where stored Windows paths lie here; read from CORVANE_PATH_MAP when the control is made.
    void SetPathMap(os::PathMap map) { m_pathMap = std::move(map); }
    const os::PathMap& PathMap() const { return m_pathMap; }

    // One line of the debug log beside the control's library (callers check DebugMode).
    void WriteLog(std::string_view text) const { m_log.WriteLog(text); }
    const std::filesystem::path& DebugLogPath() const { return m_log.Path(); }

private:
    void DeclareMembers();
    bool CreateChildren(const ui::Rect& filterRect, const ui::Rect& buttonRect, const ui::Rect& treeRect);
    void PlaceChildren(const nivor_treeview::ChildLayout& layout);
    nivor_treeview::FocusPlace FocusPlaceNow() const;
    void MoveFocus(nivor_treeview::FocusTarget target);
    void StartFill();
    void OnFolderBatch(FolderBatch& batch);
    // Places the batch's folders; a new fill started meanwhile (by a host's event handler)
    // stops it. The first expansion that failed is thrown once the batch is placed.
    void PlaceFolderBatch(const FolderBatch& batch);
    void EndPendingFill();
    void ClearTree();
    void RunDocumentQuery(ui::TreeItem node);
    // The path of a deferred file node, "" for any other node.
    std::string DeferredFileOf(ui::TreeItem node) const;
    // The selected document nodes, parent before children.
    std::vector<ui::TreeItem> SelectedDocumentNodes() const;
    const CTreeEntry* DocumentObjectOf(ui::TreeItem node) const;
    ui::TreeItem FirstCabinetNode(int cabinetId) const;
    // Empties a cabinet's folders and places them again from its folder statement.
    void RerunFolderStatement(ui::TreeItem cabinet, int cabinetId);
    // Runs database work of an automation member: a failure becomes the call's exception.
    template <class Work>
    void AsAutomationCall(Work&& work);
    ui::COLORREF AmbientBackColor() const;
    ui::Font AmbientFont() const;

    // Members, grouped: properties, Init's texts, the node model, the fill, the two
    // connections, the statement list, then the child windows and the site.
    std::string m_recentDocsStatement;
    std::string m_Password;
    std::string m_UserName;
    std::string m_DSN;
    std::string m_connectText;
    CTreeEntryArray m_folders;
    CTreeEntryArray m_documents;
    CCabinetList m_cabinets;
    // The fill's state; the target outlives the loader connection that posts to it.
    std::unique_ptr<CFillBatchTarget> m_fillTarget;
    std::shared_ptr<CBatchEvent> m_fillEvent;
    unsigned m_fillRun = 0;
    bool m_pendingFill = false;
    bool m_startingFill = false;
    // The control only reads: both connections refuse every write.
    CDbConnection m_loaderConnection{DbAccess::ReadOnly};
    CDbConnection m_queryConnection{DbAccess::ReadOnly};
    std::shared_ptr<CBatchEvent> m_batchEvent;
    std::string m_InitialCatalog;
    CStatementList m_statements;
    int m_DocMultiSelect = 1;
    std::uint32_t m_filterKeyCode = 0;
    std::string m_filterText;
    ui::Font m_filterBoxFont;
    bool m_hasFilterBoxFont = false;
    std::unique_ptr<ui::Button> m_requeryButton;
    bool m_hasBackBrush = false;
    ui::Brush m_backBrush;
    std::unique_ptr<CFilterEdit> m_filterBox;
    std::unique_ptr<CDocTreeWnd> m_treeWnd;

    automation::ControlSite* m_site = nullptr;
    QPointer<QWidget> m_window;  // the control window; its parent may delete it
    QSize m_extent{250, 300};
    nivor_treeview::CSizingStrip m_strip;
    bool m_modified = false;
    bool m_automationCall = false;  // a database failure then goes to the caller, not a box
    CDebugLog m_log;
    os::DesktopOpener* m_opener = nullptr;
    os::PathMap m_pathMap;
};
