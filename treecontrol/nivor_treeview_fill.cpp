// The fill: the loader run over the host's folder statements, and its batches placed on the
// window thread as cabinet and folder nodes.
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "db_exception.h"
#include "doc_tree_wnd.h"
#include "filter_edit.h"
#include "nivor_treeview_ctrl.h"
#include "treeview_ctrl_wnd.h"
#include "ui/dialogs.h"
#include "ui/messages.h"

namespace {

std::optional<ItemValue> ValueFor(NodeKind kind, std::int64_t index) {
    if (!FitsItemIndex(index)) return std::nullopt;
    return MakeItemValue(kind, index);
}

// Clears a flag when the scope ends, exceptions included.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

void CNIVOR_TreeViewCtrl::ClearTree() {
    m_cabinets.ClearNodes();
    if (m_treeWnd && m_treeWnd->IsWindow()) m_treeWnd->DeleteAllItems();
}

void CNIVOR_TreeViewCtrl::StartFill() {
    // A host that asks for a requery from inside FilterApplied or SqlRequest gets this fill.
    FlagScope starting(m_startingFill);
    FireFilterApplied();
    m_loaderConnection.CancelLoader();
    m_fillRun = 0;
    // No node may outlive the object it names, so the nodes go with the objects.
    ClearTree();
    ReleaseObjects(m_folders, m_documents, -1);
    ReloadCabinets();
    FireSqlRequest();
    CTreeViewCtrlWnd* window = ControlWindow();
    if (!window || !window->IsWindow()) return;

    // A loader connection that the server dropped is opened again for this fill; when that
    // fails the run ends at once with its error.
    if (!m_loaderConnection.IsConnected()) m_loaderConnection.OpenConnection(m_connectText, m_InitialCatalog);
    m_fillTarget->SetWindow(window->GetPostTarget());
    m_fillEvent = m_batchEvent ? m_batchEvent : std::make_shared<CBatchEvent>();
    m_fillRun = m_loaderConnection.StartFolderLoader(*m_fillTarget, m_fillEvent, m_statements.Elements());
    window->SetCursor(ui::Cursor::AppStarting);
    m_pendingFill = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window->SetCapture();
}

void CNIVOR_TreeViewCtrl::EndPendingFill() {
    if (!m_pendingFill) return;
    m_pendingFill = false;
    CTreeViewCtrlWnd* window = ControlWindow();
    if (window && ui::Window::GetCapture() == window) ui::Window::ReleaseCapture();
    if (window) window->SetCursor(ui::Cursor::Arrow);
}

void CNIVOR_TreeViewCtrl::OnFolderBatch(FolderBatch& batch) {
    // A batch of an older run would answer a batch of the current one.
    if (batch.run == 0 || batch.run != m_fillRun) return;
    if (!batch.WantsAnswer()) {
        m_fillRun = 0;
        EndPendingFill();
        if (batch.kind == FolderBatchKind::Failed)
            ShowMessage(batch.error.empty() ? "Errors occurred." : batch.error,
                        ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    }
    EndPendingFill();
    std::string failure;
    try {
        PlaceFolderBatch(batch);
    } catch (const CDbException& e) {
        // An expansion the batch caused failed; the rest of the batch is placed all the same.
        failure = e.FailureText();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The loader waits for every batch of its run; a fill started meanwhile has a new run.
    if (batch.run == m_fillRun) {
        const std::shared_ptr<CBatchEvent> answer = m_fillEvent;
        if (batch.kind == FolderBatchKind::Final) m_fillRun = 0;
        if (answer) answer->Set();
    }
    if (!failure.empty()) ShowMessage(failure, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void CNIVOR_TreeViewCtrl::PlaceFolderBatch(const FolderBatch& batch) {
    CDocTreeWnd* tree = m_treeWnd && m_treeWnd->IsWindow() ? m_treeWnd.get() : nullptr;
    // The cabinet list is rebuilt at each fill start, so the first batch of a fill clears the tree.
    if (!m_cabinets.AnyHasNode()) ClearTree();
    const bool filtered = m_filterBox && m_filterBox->IsWindow() && !m_filterBox->GetWindowText().empty();

    // Folders of one cabinet come together and share its picture.
    int iconCabinet = -1;
    int icon = 0;
    // An expansion that fails must not cost the batch its other folders: the first failure is
    // thrown once the batch is placed, and a cabinet whose expansion failed is not tried again
    // for its next rows.
    std::exception_ptr failure;
    std::vector<ui::TreeItem> failedCabinets;
    const auto keepingFailure = [&](auto&& expand) {
        try {
            expand();
            return true;
        } catch (const CDbException&) {
            if (!failure) failure = std::current_exception();
            return false;
        }
    };
    const auto finish = [&] {
        if (failure) std::rethrow_exception(failure);
    };
    for (int i = 0; i < batch.Count(); ++i) {
        const int cabinetId = batch.CabinetId(i);
        const int hasChildren = batch.HasChildren(i);
        const int index = m_folders.Append(batch.Row(i));
        if (!tree) continue;
        // A folder of a cabinet the list does not know gets no node.
        const int position = m_cabinets.FindFirst(cabinetId);
        if (position < 0) continue;
        ui::TreeItem cabinetNode(static_cast<std::uint32_t>(m_cabinets.At(position).node));
        if (!tree->IsValid(cabinetNode)) {
            cabinetNode = CreateCabinetNode(position);
            if (!cabinetNode) continue;
            if (cabinetId == kCabinetWithRecentDocs) keepingFailure([&] { EnsureRecentCabinet(); });
            if (batch.run != m_fillRun) return finish();
        }
        if (CabinetGetsFolderNodes(cabinetId)) {
            const std::optional<ItemValue> value = ValueFor(NodeKind::Folder, index);
            if (value) {
                if (position != iconCabinet) {
                    icon = tree->GetIconIndex(2, m_cabinets.At(position).iconPath);
                    iconCabinet = position;
                }
                ui::TreeInsert insert;
                insert.parent = cabinetNode;
                insert.insert_after = ui::TVI_LAST;
                insert.text = std::string(batch.Label(i));
                insert.image = insert.selected_image = icon;
                insert.data = static_cast<ui::TreeItemData>(*value);
                insert.children = hasChildren == 1 ? ui::ChildIndicator::Yes : ui::ChildIndicator::No;
                tree->InsertItem(insert);
            }
        }
        // Expanding a node already expanded changes nothing, so only a collapsed cabinet costs
        // the look at the top row.
        if ((filtered || IsDefaultExpanded(cabinetId)) && !tree->IsExpanded(cabinetNode) &&
            std::find(failedCabinets.begin(), failedCabinets.end(), cabinetNode) == failedCabinets.end()) {
            const ui::TreeItem top = tree->GetFirstVisibleItem();
            if (!keepingFailure([&] { tree->Expand(cabinetNode, ui::TVE_EXPAND); }))
                failedCabinets.push_back(cabinetNode);
            if (batch.run != m_fillRun) return finish();
            if (tree->IsValid(top)) tree->EnsureVisible(top);
        }
    }
    finish();
}

ui::TreeItem CNIVOR_TreeViewCtrl::CreateCabinetNode(int position) {
    if (!m_treeWnd || !m_treeWnd->IsWindow() || position < 0 || position >= m_cabinets.Size()) return {};
    CDocTreeWnd& tree = *m_treeWnd;
    const CCabinetEntry& cabinet = m_cabinets.At(position);
    const std::optional<ItemValue> value = ValueFor(NodeKind::Cabinet, cabinet.id);
    if (!value) return {};
    // After the node of the last cabinet before this one that has a node, so cabinet nodes keep
    // the list's order whatever order their folders come in.
    ui::TreeItem after = ui::TVI_FIRST;
    for (int before = position - 1; before >= 0; --before) {
        const ui::TreeItem node(static_cast<std::uint32_t>(m_cabinets.At(before).node));
        if (tree.IsValid(node)) {
            after = node;
            break;
        }
    }
    ui::TreeInsert insert;
    insert.parent = ui::TVI_ROOT;
    insert.insert_after = after;
    insert.text = cabinet.description;
    insert.image = insert.selected_image = tree.GetIconIndex(1, cabinet.iconPath);
    insert.data = static_cast<ui::TreeItemData>(*value);
    insert.children = ui::ChildIndicator::Yes;
    const ui::TreeItem node = tree.InsertItem(insert);
    m_cabinets.At(position).node = node.value();
    return node;
}

void CNIVOR_TreeViewCtrl::EnsureRecentCabinet() {
    const int position = m_cabinets.FindFirst(kRecentDocsCabinet);
    if (position < 0 || !m_treeWnd || !m_treeWnd->IsWindow()) return;
    ui::TreeItem node(static_cast<std::uint32_t>(m_cabinets.At(position).node));
    if (!m_treeWnd->IsValid(node)) node = CreateCabinetNode(position);
    if (node && IsDefaultExpanded(kRecentDocsCabinet)) m_treeWnd->Expand(node, ui::TVE_EXPAND);
}
