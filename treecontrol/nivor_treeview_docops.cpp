// What the host does with the documents and nodes the tree shows: opening files, removing and
// reporting the selection, reading the caret's path, locating a document, expanding and
// refreshing nodes.
#include <optional>

#include "automation/error.h"
#include "db_exception.h"
#include "decimal_text.h"
#include "doc_tree_wnd.h"
#include "document_path.h"
#include "nivor_treeview_ctrl.h"
#include "nivor_treeview_identity.h"
#include "os/desktop_opener.h"
#include "os/whole_file.h"
#include "recordset_ex.h"
#include "ui/cursor.h"

namespace {

// Every node, parent before children, roots and siblings in order.
template <class Visit>
void WalkTree(const CDocTreeWnd& tree, ui::TreeItem first, Visit& visit) {
    // Visits each sibling and then its whole subtree before moving to the next sibling, which
    // gives parent before children in tree order. The recursion goes as deep as the tree does.
    for (ui::TreeItem node = first; node; node = tree.GetNextSiblingItem(node)) {
        visit(node);
        WalkTree(tree, tree.GetChildItem(node), visit);
    }
}

// Takes the visitor by value and walks from the first root, so every node of the tree is visited
// once.
template <class Visit>
void WalkTree(const CDocTreeWnd& tree, Visit visit) {
    WalkTree(tree, tree.GetRootItem(), visit);
}

// Cuts a node's handle value to 32 bits, the int32 form that the deferred-file events carry as
// hItem.
std::int32_t HandleValue(ui::TreeItem node) { return static_cast<std::int32_t>(node.value()); }

}  // namespace

// Runs the work with m_automationCall set, so a database failure goes to the caller instead of a
// message box. The previous flag is saved and restored on every path, so nested calls leave the
// outer state intact. A CDbException becomes an automation error carrying its failure text and the
// control's caption; any other exception passes through unchanged.
template <class Work>
void CNIVOR_TreeViewCtrl::AsAutomationCall(Work&& work) {
    const bool outer = m_automationCall;
    m_automationCall = true;
    try {
        work();
    } catch (const CDbException& e) {
        m_automationCall = outer;
        throw automation::Error(automation::ErrorCode::AutomationError, e.FailureText(),
                                nivor_treeview::kMessageCaption);
    } catch (...) {
        m_automationCall = outer;
        throw;
    }
    m_automationCall = outer;
}

// --- the selection ----------------------------------------------------------------------------

const CTreeEntry* CNIVOR_TreeViewCtrl::DocumentObjectOf(ui::TreeItem node) const {
    // Null when there is no tree, when the node is not a document node, or when the documents
    // array gives no object for the node's index.
    if (!m_treeWnd || !m_treeWnd->IsDocumentNode(node)) return nullptr;
    return m_documents.At(ItemIndex(m_treeWnd->ValueOf(node)));
}

// Collects document nodes only and leaves deferred-file nodes out. Every node returned has a
// document object, so callers dereference DocumentObjectOf without a check.
std::vector<ui::TreeItem> CNIVOR_TreeViewCtrl::SelectedDocumentNodes() const {
    std::vector<ui::TreeItem> nodes;
    if (!m_treeWnd || !m_treeWnd->IsWindow()) return nodes;
    WalkTree(*m_treeWnd, [&](ui::TreeItem node) {
        if (m_treeWnd->IsItemSelected(node) && DocumentObjectOf(node)) nodes.push_back(node);
    });
    return nodes;
}

// Unlike SelectedDocumentNodes, this also takes selected deferred-file nodes, and it checks only
// the node kind, not whether an object exists.
std::vector<ui::TreeItem> CNIVOR_TreeViewCtrl::CollectSelectedItems() const {
    std::vector<ui::TreeItem> nodes;
    if (!m_treeWnd || !m_treeWnd->IsWindow()) return nodes;
    const CDocTreeWnd& tree = *m_treeWnd;
    WalkTree(tree, [&](ui::TreeItem node) {
        if (tree.IsItemSelected(node) && (tree.IsDocumentNode(node) || tree.IsDeferredFileNode(node)))
            nodes.push_back(node);
    });
    return nodes;
}

// Walks the whole tree at each call; the result is 0 when the tree has no window.
int32_t CNIVOR_TreeViewCtrl::GetSelectedCount() {
    return static_cast<int32_t>(SelectedDocumentNodes().size());
}

std::string CNIVOR_TreeViewCtrl::GetSelectedDocIds() {
    std::string ids;
    // Each id gets a leading comma, and the first comma is cut off below. For example, ids 7 and
    // 12 give ",7,12" and then "7,12". An empty selection gives "".
    for (const ui::TreeItem node : SelectedDocumentNodes()) ids += "," + std::to_string(DocumentObjectOf(node)->id);
    return ids.empty() ? ids : ids.substr(1);
}

// Writes one "doc_id=" line per selected document, in tree order; with nothing selected, the file
// is written empty.
void CNIVOR_TreeViewCtrl::SaveSelectedDocs(const std::string& file) {
    std::string text;
    for (const ui::TreeItem node : SelectedDocumentNodes())
        text += "doc_id=" + std::to_string(DocumentObjectOf(node)->id) + "\n";
    os::write_whole_file(file, text);  // a file that cannot be written is skipped
}

// Writes the statement list's non-empty elements, one per line, in list order.
void CNIVOR_TreeViewCtrl::PrintSQL(const std::string& fileName) {
    std::string text;
    for (const std::string& element : m_statements.Elements())
        if (!element.empty()) text += element + "\n";
    os::write_whole_file(fileName, text);
}

// Deletes each selected document and deferred-file node, firing its deselect event first. Only the
// last node moves the caret: its next sibling, or else its previous one, is found before the
// delete, then selected and announced with a select event.
void CNIVOR_TreeViewCtrl::DeleteSelectedDocs() {
    if (!m_treeWnd || !m_treeWnd->IsWindow()) return;
    CDocTreeWnd& tree = *m_treeWnd;
    const std::vector<ui::TreeItem> nodes = CollectSelectedItems();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ui::TreeItem node = nodes[i];
        // An event handler may have removed it meanwhile.
        if (!tree.IsValid(node)) continue;
        const bool last = i + 1 == nodes.size();
        ui::TreeItem newCaret;
        if (last) {
            newCaret = tree.GetNextSiblingItem(node);
            if (!newCaret) newCaret = tree.GetPrevSiblingItem(node);
        }
        if (const CTreeEntry* doc = DocumentObjectOf(node)) {
            FireDocumentDeselected(doc->id, "");
        } else if (tree.IsDeferredFileNode(node)) {
            FireDeferDocDeselected(HandleValue(node));
        }
        // The deselect handler may also have removed the node, so it is checked again before the
        // delete.
        if (!tree.IsValid(node)) continue;
        tree.DeleteItem(node);  // its object stays in its array, so other indexes stay valid
        if (last && tree.IsValid(newCaret)) {
            tree.SelectItem(newCaret);
            if (const CTreeEntry* doc = DocumentObjectOf(newCaret)) {
                FireDocumentSelected(doc->id, "");
            } else if (tree.IsDeferredFileNode(newCaret)) {
                FireDeferDocSelected(HandleValue(newCaret));
            }
        }
        // A handler may have destroyed the tree window; in that case nothing more is done.
        if (!tree.IsWindow()) return;
        const ui::TreeItem caret = tree.GetCaretItem();
        // A caret node left with no children loses its expand indicator.
        if (caret && !tree.GetChildItem(caret)) tree.SetChildIndicator(caret, ui::ChildIndicator::No);
    }
}

// --- the caret --------------------------------------------------------------------------------

std::string CNIVOR_TreeViewCtrl::GetCurrentObject(int32_t levelNumber) {
    // Levels 1 to 4 ask for cabinet, folder, document type and document. Any other level, or a
    // missing tree, gives "".
    if (levelNumber < 1 || levelNumber > 4 || !m_treeWnd || !m_treeWnd->IsWindow()) return "";
    const CDocTreeWnd& tree = *m_treeWnd;
    // Climbs from the caret toward the root and answers from the first node whose kind matches the
    // level. For example, with the caret on a document under a type, a folder and a cabinet, level
    // 2 climbs to the folder and gives its code. If no ancestor matches, the result is "".
    for (ui::TreeItem node = tree.GetCaretItem(); node; node = tree.GetParentItem(node)) {
        const ItemValue value = tree.ValueOf(node);
        switch (ItemKind(value)) {
            case NodeKind::Cabinet:
                // Cabinet and document-type nodes carry their id as the item index, which is
                // returned as text.
                if (levelNumber == 1) return std::to_string(ItemIndex(value));
                break;
            case NodeKind::Folder:
                if (levelNumber == 2) {
                    const CTreeEntry* folder = m_folders.At(ItemIndex(value));
                    return folder ? folder->code : "";
                }
                break;
            case NodeKind::DeferredFolder:
                // A deferred folder answers level 2 with its node text rather than a code.
                if (levelNumber == 2) return tree.GetItemText(node);
                break;
            case NodeKind::DocumentType:
                if (levelNumber == 3) return std::to_string(ItemIndex(value));
                break;
            case NodeKind::Document:
                if (levelNumber == 4) {
                    const CTreeEntry* doc = m_documents.At(ItemIndex(value));
                    return doc ? std::to_string(doc->id) : "";
                }
                break;
            default:
                break;
        }
    }
    return "";
}

// The id of the document at the caret; 0 when there is no tree or the caret is not a document
// node.
int32_t CNIVOR_TreeViewCtrl::GetDocumentId() {
    if (!m_treeWnd || !m_treeWnd->IsWindow()) return 0;
    const CTreeEntry* doc = DocumentObjectOf(m_treeWnd->GetCaretItem());
    return doc ? doc->id : 0;
}

// Searches root nodes only; the first cabinet root with this id is returned.
ui::TreeItem CNIVOR_TreeViewCtrl::FirstCabinetNode(int cabinetId) const {
    if (!m_treeWnd || !m_treeWnd->IsWindow()) return {};
    for (ui::TreeItem root = m_treeWnd->GetRootItem(); root; root = m_treeWnd->GetNextSiblingItem(root)) {
        if (m_treeWnd->IsCabinetNode(root) && ItemIndex(m_treeWnd->ValueOf(root)) == cabinetId) return root;
    }
    return {};
}

void CNIVOR_TreeViewCtrl::SetDocumentId(int32_t documentId) {
    // The call is ignored before Init has given a DSN, or while the tree has no window.
    if (m_DSN.empty() || !m_treeWnd || !m_treeWnd->IsWindow()) return;
    AsAutomationCall([&] {
        // Only the first filing row of the document is used.
        std::unique_ptr<CRecordsetEx> filing = RunQuery(
            "SELECT tzo_doc_cab_xref.cabinet_id, tzo_doc_cab_xref.code FROM tzo_doc_cab_xref WHERE "
            "tzo_doc_cab_xref.doc_id=" + std::to_string(documentId));
        if (!filing || filing->IsEOF()) return;
        const int cabinetId = DecimalTextToInt(filing->GetFieldText(0));
        const std::string code = filing->GetFieldText(1);
        // The recordset is closed and released before ExpandNode, which runs its own queries.
        filing->Close();
        filing.reset();

        CDocTreeWnd& tree = *m_treeWnd;
        const ui::TreeItem cabinet = FirstCabinetNode(cabinetId);
        if (!cabinet) return;
        ui::TreeItem target = cabinet;
        // For cabinet 4, the documents are searched under the cabinet node itself. Any other
        // cabinet is searched under its child folder whose code matches the filing row, and
        // nothing happens when no folder matches.
        if (cabinetId != 4) {
            target = {};
            for (ui::TreeItem child = tree.GetChildItem(cabinet); child; child = tree.GetNextSiblingItem(child)) {
                const CTreeEntry* folder =
                    tree.IsFolderNode(child) ? m_folders.At(ItemIndex(tree.ValueOf(child))) : nullptr;
                if (folder && folder->code == code) {
                    target = child;
                    break;
                }
            }
            if (!target) return;
        }
        // If the target already has children, no query runs, and the search below uses the
        // document objects already loaded.
        ExpandNode(target);
        // The first object with the id decides: a document loaded elsewhere before is not
        // looked for again here.
        int index = -1;
        for (int i = 0; i < m_documents.Size(); ++i) {
            const CTreeEntry* doc = m_documents.At(i);
            if (doc && doc->id == documentId) {
                index = i;
                break;
            }
        }
        // An index that cannot be packed into a node value can have no node to find.
        if (index < 0 || !FitsItemIndex(index)) return;
        // Searches below the target for the node whose data is this document's value.
        const ui::TreeItem node = tree.FindNodeByData(target, MakeItemValue(NodeKind::Document, index));
        if (!node) return;
        tree.SelectItem(node);
        tree.EnsureVisible(node);
        tree.SetFocus();
        // Leaves this node as the only selection.
        tree.ClearOtherSelections(node);
    });
}

// --- opening files ----------------------------------------------------------------------------

void CNIVOR_TreeViewCtrl::OpenDoc(int32_t docId) {
    // A docId of 0 opens every selected document; any other id opens just that document, whether
    // or not it is selected.
    AsAutomationCall([&] {
        if (docId != 0) {
            OpenDocumentFile(docId);
            return;
        }
        // The ids are gathered first, so the opens work from a fixed list rather than walking the
        // tree while files open.
        std::vector<int> ids;
        for (const ui::TreeItem node : SelectedDocumentNodes()) ids.push_back(DocumentObjectOf(node)->id);
        for (const int id : ids) OpenDocumentFile(id);
    });
}

void CNIVOR_TreeViewCtrl::OpenDocumentFile(int docId) {
    std::string location;
    std::string baseId;
    std::string basePath;
    // The first query gives the document's stored location and its base-location id; when there is
    // no row, both stay empty.
    if (std::unique_ptr<CRecordsetEx> row = RunQuery(
            "SELECT document_location, docbase_location_id from tzo_document where doc_id=" +
            std::to_string(docId))) {
        if (!row->IsEOF()) {
            location = row->GetFieldText(0);
            baseId = row->GetFieldText(1);
        }
        row->Close();
    }
    // When there is no base id, basePath stays empty for the join with the location.
    if (!baseId.empty()) {
        // The id goes into the statement as a number, never as the text the database gave.
        if (std::unique_ptr<CRecordsetEx> row = RunQuery("SELECT path from tzo_docbase_location where id=" +
                                                         std::to_string(DecimalTextToInt(baseId)))) {
            if (!row->IsEOF()) basePath = row->GetFieldText(0);
            row->Close();
        }
    }
    // An empty result from the join or from the path map stops the open without any message.
    const std::optional<std::string> joined = DocumentFilePath(basePath, location);
    if (!joined) return;
    // A Windows path opens only inside a mapped root.
    const std::optional<std::string> path = m_pathMap.map(*joined);
    if (!path) return;
    // Falls back to the desktop's own opener when none has been set.
    os::DesktopOpener& opener = m_opener ? *m_opener : os::desktop_opener();
    opener.open(*path);  // the handler shows its own message for a file it cannot open
}

// --- expanding and refreshing -----------------------------------------------------------------

void CNIVOR_TreeViewCtrl::ExpandCabinet(int32_t cabinetId, int32_t flag) {
    // Only the three plain actions: a reset flag from the host would drop the cabinet's nodes.
    if (flag < int32_t(ui::TVE_COLLAPSE) || flag > int32_t(ui::TVE_TOGGLE)) return;
    // Only root nodes are searched; an unknown cabinet id is ignored.
    const ui::TreeItem cabinet = FirstCabinetNode(cabinetId);
    if (!cabinet) return;
    // Expanding may fill the cabinet from the database, so it runs as an automation call.
    AsAutomationCall([&] { m_treeWnd->Expand(cabinet, static_cast<std::uint32_t>(flag)); });
}

void CNIVOR_TreeViewCtrl::ExpandNodes() {
    if (!m_treeWnd || !m_treeWnd->IsWindow()) return;
    // Expands the caret's whole subtree; nothing happens when there is no caret.
    const ui::TreeItem caret = m_treeWnd->GetCaretItem();
    if (!caret) return;
    AsAutomationCall([&] { m_treeWnd->ExpandSubtree(caret, true); });
}

void CNIVOR_TreeViewCtrl::RefreshSelectedNode() {
    // The wait cursor is set before the checks, so it shows for the whole call and goes away when
    // wait leaves scope.
    ui::WaitCursor wait;
    if (!m_treeWnd || !m_treeWnd->IsWindow()) return;
    CDocTreeWnd& tree = *m_treeWnd;
    const ui::TreeItem caret = tree.GetCaretItem();
    if (!caret) return;
    AsAutomationCall([&] {
        ui::TreeItem target = caret;
        // A folder or document type under the recent-documents cabinet refreshes that cabinet
        // instead. Anywhere else, the node is collapsed with its children reset, filled again, and
        // given its indicator back if it gained children.
        if (tree.IsFolderNode(caret) || tree.IsDocTypeNode(caret)) {
            const ui::TreeItem parent = tree.GetParentItem(caret);
            if (tree.IsCabinetNode(parent) && ItemIndex(tree.ValueOf(parent)) == kRecentDocsCabinet) {
                target = parent;
            } else {
                tree.Expand(caret, ui::TVE_COLLAPSE | ui::TVE_COLLAPSERESET);
                ExpandNode(caret);
                if (tree.GetChildItem(caret)) tree.SetChildIndicator(caret, ui::ChildIndicator::Yes);
                return;
            }
        }
        if (tree.IsCabinetNode(target)) {
            const int cabinetId = ItemIndex(tree.ValueOf(target));
            // kCabinetWithRecentDocs is never refreshed.
            if (cabinetId == kCabinetWithRecentDocs) return;
            tree.Expand(target, ui::TVE_COLLAPSE | ui::TVE_COLLAPSERESET);
            // These two cabinets get their documents again through ExpandNode; every other cabinet
            // has its folders rebuilt from its statement.
            if (cabinetId == kRecentDocsCabinet || cabinetId == kFirstDocumentCabinet) {
                ExpandNode(target);
            } else {
                RerunFolderStatement(target, cabinetId);
            }
            return;
        }
        // A deferred folder lists its files again; any other node kind is left alone.
        if (tree.IsDeferredFolderNode(target)) ListDeferredFiles(target);
    });
}

void CNIVOR_TreeViewCtrl::RerunFolderStatement(ui::TreeItem cabinet, int cabinetId) {
    // Frees this cabinet's folder and document objects first, so their slots can be reused below.
    ReleaseObjects(m_folders, m_documents, cabinetId);
    const std::optional<std::string> statement = m_statements.StatementForCabinet(cabinetId);
    if (!statement) return;  // the cabinet stays empty until the next fill
    std::unique_ptr<CRecordsetEx> rows = RunQuery(*statement);
    if (!rows) return;
    CDocTreeWnd& tree = *m_treeWnd;
    const int image = tree.GetIconIndex(2, "");
    std::string previousCode;
    bool first = true;
    // A row whose code equals the code of the row just before it is skipped; only neighbours are
    // compared. For example, codes A, A, B, A place A, B, A.
    for (; !rows->IsEOF(); rows->MoveNext()) {
        std::string code = rows->GetFieldText(1);
        if (!first && code == previousCode) continue;
        first = false;
        previousCode = code;
        // Fields 0 to 3 build the folder entry, with field 1 as its code.
        auto folder = std::make_unique<CTreeEntry>(MakeFolderEntry(rows->GetFieldText(0), code,
                                                                   rows->GetFieldText(2), rows->GetFieldText(3)));
        // The children flag and the label are copied before the entry is moved into its slot.
        const int hasChildren = folder->hasChildren;
        std::string label = folder->label;
        // Reuses the first empty slot, or else appends at the end of the array.
        int slot = FirstFreeFolderSlot();
        if (slot < 0) slot = m_folders.Size();
        if (!FitsItemIndex(slot)) break;  // no node could name another folder
        // A failed store ends the listing; the folders placed so far stay in the tree.
        if (!m_folders.Store(slot, std::move(folder))) break;
        ui::TreeInsert insert;
        insert.parent = cabinet;
        insert.insert_after = ui::TVI_LAST;
        insert.text = std::move(label);
        insert.image = insert.selected_image = image;
        insert.children = hasChildren ? ui::ChildIndicator::Yes : ui::ChildIndicator::No;
        // The node's data packs the folder kind and the slot, which ItemIndex later turns back
        // into the index into the folder array.
        insert.data = static_cast<ui::TreeItemData>(MakeItemValue(NodeKind::Folder, slot));
        tree.InsertItem(insert);
    }
    rows->Close();
}
