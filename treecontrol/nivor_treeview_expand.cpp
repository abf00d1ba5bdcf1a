// Node expansion: the documents of a folder, a document type or a document cabinet from the
// document query, the recent documents from the host's statement, and the deferred-document
// queue from the disk.
#include <optional>

#include "date_key_order.h"
#include "db_exception.h"
#include "decimal_text.h"
#include "deferred_queue.h"
#include "doc_filter.h"
#include "doc_label.h"
#include "doc_query.h"
#include "doc_tree_wnd.h"
#include "nivor_treeview_ctrl.h"
#include "recordset_ex.h"
#include "ui/cursor.h"

namespace {

std::optional<ItemValue> ValueFor(NodeKind kind, std::int64_t index) {
    if (!FitsItemIndex(index)) return std::nullopt;
    return MakeItemValue(kind, index);
}

// The document query's columns 1 to 16, read into one reused row.
void ReadDocRow(CRecordsetEx& rows, DocRow& row) {
    std::string* const fields[] = {
        &row.typeDescription, &row.addSysdate,   &row.docTitle,        &row.pageCount,
        &row.formatDesc,      &row.chartNumber,  &row.referenceNumber, &row.docDate,
        &row.serviceDate,     &row.addUserId,    &row.docTypeId,       &row.docId,
        &row.typeIcon,        &row.docIcon,      &row.docSize,         &row.documentLocation,
    };
    short column = 1;
    for (std::string* field : fields) rows.GetFieldText(column++, *field);
}

}  // namespace

void CNIVOR_TreeViewCtrl::ExpandNode(ui::TreeItem node) {
    if (m_DSN.empty() || !m_treeWnd || !m_treeWnd->IsValid(node)) return;
    const ItemValue value = m_treeWnd->ValueOf(node);
    const int index = ItemIndex(value);
    switch (ItemKind(value)) {
        case NodeKind::Cabinet:
            // The deferred-queue cabinet lists its queues from the disk on every expansion, before
            // the child check below, so a queue added or removed on disk shows at the next
            // expansion.
            if (index == kDeferredQueueCabinet) {
                // In debug mode the folder the queues are read from is logged first.
                if (m_DebugMode != 0) WriteLog(m_DeferredFolder);
                ListDeferredFolders(node);
                return;
            }
            // The other cabinets below 100 get their folders from the fill.
            if (index != kRecentDocsCabinet && index < kFirstDocumentCabinet) return;
            break;
        case NodeKind::Folder:
        case NodeKind::DocumentType:
            break;
        // A queue node's files are read again from the disk each time it is expanded, since
        // ListDeferredFiles drops its old children first.
        case NodeKind::DeferredFolder:
            ListDeferredFiles(node);
            return;
        default:
            return;
    }
    // Documents are queried once; the nodes stay until a refresh or the next fill.
    if (m_treeWnd->GetChildItem(node)) return;
    RunDocumentQuery(node);
}

// Describes the node as a DocQueryNode, picks the SQL, and inserts one child per row, each
// document also appended to m_documents. Expanding a document type puts the rows straight under
// it; expanding a folder or cabinet first adds a type node per run of rows that share a type.
void CNIVOR_TreeViewCtrl::RunDocumentQuery(ui::TreeItem node) {
    ui::WaitCursor wait;
    CDocTreeWnd& tree = *m_treeWnd;
    const ItemValue value = tree.ValueOf(node);
    const NodeKind kind = ItemKind(value);
    const int index = ItemIndex(value);

    DocQueryNode query;
    if (kind == NodeKind::Cabinet) {
        query.kind = DocQueryNode::Kind::Cabinet;
        query.cabinetId = index;
    } else {
        // A type node's folder is its parent; a type whose parent is not a folder node is queried
        // as TypeWithoutFolder, with no cabinet, code or type id set.
        const ui::TreeItem folderNode = kind == NodeKind::Folder ? node : tree.GetParentItem(node);
        const CTreeEntry* folder = tree.IsFolderNode(folderNode)
                                       ? m_folders.At(ItemIndex(tree.ValueOf(folderNode)))
                                       : nullptr;
        if (folder) {
            query.kind = kind == NodeKind::Folder ? DocQueryNode::Kind::Folder
                                                  : DocQueryNode::Kind::TypeUnderFolder;
            query.cabinetId = folder->cabinetId;
            query.code = folder->code;
            query.docTypeId = index;
        } else if (kind == NodeKind::DocumentType) {
            query.kind = DocQueryNode::Kind::TypeWithoutFolder;
        } else {
            return;  // a folder node whose object is gone
        }
    }

    std::optional<std::string> sql;
    // The recent-documents cabinet never uses the built query or the document filter.
    if (kind == NodeKind::Cabinet && index == kRecentDocsCabinet) {
        // The host's statement, as given; without one there is nothing to list.
        if (!m_recentDocsStatement.empty()) sql = m_recentDocsStatement;
    } else {
        // A filter that is not one condition could undo the conditions around it: refused
        // like a statement the database rejects, before anything is sent.
        if (!m_DocFilter.empty()) {
            if (std::optional<std::string> fault = DocFilterFault(m_DocFilter))
                throw CDbException(CDbException::kRefusedStatement, *fault, "");
        }
        DocQueryOptions options;
        options.serverType = m_ServerType;
        options.docFilter = m_DocFilter;
        options.security = m_Security != 0;
        options.isAdmin = m_IsAdmin != 0;
        options.loginId = m_LoginID;
        options.showArchivedDocs = m_ShowArchivedDocs != 0;
        sql = BuildDocumentQuery(query, options);
    }
    if (!sql) return;
    if (m_DebugMode != 0) {
        WriteLog("Expand Node SQL: " + *sql);
        WriteLog(*sql);
    }
    std::unique_ptr<CRecordsetEx> rows = RunQuery(*sql);
    // With no recordset the node gets no children, so ExpandNode's child check lets the next
    // expansion run the query again.
    if (!rows) return;

    const std::vector<std::string> tooltipFields = SplitFieldList(m_DocTooltipFields);
    const bool underType = kind == NodeKind::DocumentType;
    // Under a type node every row uses the node itself, and haveType starts true so no type node
    // is made; otherwise parent stays empty until the first type node is inserted.
    ui::TreeItem parent = underType ? node : ui::TreeItem();
    bool haveType = underType;
    std::string lastType;
    CDateKeyOrder siblings;
    // Most documents of one expansion share a few file types.
    std::string lastImageKey;
    int lastImage = -1;
    DocRow row;
    // Kept across rows so that its text reuses one buffer.
    ui::TreeInsert insert;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        ReadDocRow(*rows, row);
        // A new type node starts whenever the description differs from the previous row's, so rows
        // must come grouped by type: for types A, B, A the second A gets a node of its own.
        if (!underType && (!haveType || row.typeDescription != lastType)) {
            const std::optional<ItemValue> typeValue = ValueFor(NodeKind::DocumentType, DecimalTextToInt(row.docTypeId));
            // The row is dropped but lastType is unchanged, so the next row checks its type again.
            if (!typeValue) continue;  // no node can carry that type id
            ui::TreeInsert type;
            type.parent = node;
            type.insert_after = ui::TVI_LAST;
            type.text = row.typeDescription;
            type.image = type.selected_image = tree.GetIconIndex(3, row.typeIcon);
            type.data = static_cast<ui::TreeItemData>(*typeValue);
            parent = tree.InsertItem(type);
            // If the type node cannot be inserted, the rest of the rows are not listed.
            if (!parent) return;
            haveType = true;
            lastType = row.typeDescription;
            // Date ordering is kept among the children of one type node, so it starts over with
            // each new one.
            siblings.Clear();
        }
        std::string imageKey = DocumentImageKey(row.documentLocation);
        // The icon lookup runs only when the key changes: rows with keys A, A, B, B cost two calls
        // to GetIconIndex.
        if (lastImage < 0 || imageKey != lastImageKey) {
            lastImage = tree.GetIconIndex(4, imageKey);
            lastImageKey = std::move(imageKey);
        }
        // Dates are formatted before the label and tooltip are built from them.
        row.addSysdate = FormatDocDate(row.addSysdate);
        row.docDate = FormatDocDate(row.docDate);
        row.serviceDate = FormatDocDate(row.serviceDate);

        // The index is the array's size before the append below, so the node's data names the
        // position this entry takes in m_documents.
        const std::optional<ItemValue> docValue = ValueFor(NodeKind::Document, m_documents.Size());
        if (!docValue) return;  // the array is full
        CTreeEntry document;
        document.id = DecimalTextToInt(row.docId);
        document.code = query.code;
        document.label = DocLabel(row.serviceDate, row.docDate, row.addSysdate, row.docTitle);
        document.tooltip = DocTooltip(tooltipFields, row);

        insert.parent = parent;
        insert.text = document.label;
        insert.image = insert.selected_image = lastImage;
        insert.data = static_cast<ui::TreeItemData>(*docValue);
        // Place gives the handle of the sibling that the label's date key goes after, or 0 for the
        // front. NodePlaced then records the inserted handle, so that later rows of the same type
        // can be placed after it.
        const std::uint32_t after = siblings.Place(DateKey(document.label));
        insert.insert_after = after ? ui::TreeItem(after) : ui::TVI_FIRST;
        // The entry is appended whether or not the insert below succeeds, so the indexes of later
        // documents still match the array.
        m_documents.Append(std::move(document));
        const ui::TreeItem placed = tree.InsertItem(insert);
        siblings.NodePlaced(placed.value());
    }
}

// Lists the queue names under the deferred-queue cabinet. Each queue node carries index 0, because
// a queue is known by its text, which the file listing uses.
void CNIVOR_TreeViewCtrl::ListDeferredFolders(ui::TreeItem node) {
    if (!m_treeWnd || !m_treeWnd->IsValid(node)) return;
    CDocTreeWnd& tree = *m_treeWnd;
    // Collapsing with a reset removes the old children, so the listing does not add duplicates.
    tree.Expand(node, ui::TVE_COLLAPSE | ui::TVE_COLLAPSERESET);
    const int image = tree.GetIconIndex(2, "");
    for (const std::string& name : ListDeferredQueues(m_DeferredFolder, m_ShowInternalDeferredQueue != 0)) {
        ui::TreeInsert insert;
        insert.parent = node;
        insert.text = name;
        insert.image = insert.selected_image = image;
        insert.data = static_cast<ui::TreeItemData>(MakeItemValue(NodeKind::DeferredFolder, 0));
        // Marked as having children so that it can be expanded before its files are read.
        insert.children = ui::ChildIndicator::Yes;
        tree.InsertItem(insert);
    }
}

void CNIVOR_TreeViewCtrl::ListDeferredFiles(ui::TreeItem node) {
    if (!m_treeWnd || !m_treeWnd->IsValid(node)) return;
    CDocTreeWnd& tree = *m_treeWnd;
    tree.Expand(node, ui::TVE_COLLAPSE | ui::TVE_COLLAPSERESET);
    // The queue is named by the node's text, so renaming a queue node changes which files are
    // read.
    for (const std::string& name : ListDeferredQueueFiles(m_DeferredFolder, tree.GetItemText(node))) {
        ui::TreeInsert insert;
        insert.parent = node;
        insert.text = name;
        insert.image = insert.selected_image = tree.GetIconIndex(4, DeferredFileImageKey(name));
        insert.data = static_cast<ui::TreeItemData>(MakeItemValue(NodeKind::DeferredFile, 0));
        tree.InsertItem(insert);
    }
    // An empty queue loses its expand button; a queue with files keeps it.
    tree.SetChildIndicator(node, tree.GetChildItem(node) ? ui::ChildIndicator::Yes : ui::ChildIndicator::No);
}

// Returns an empty string unless the node is a deferred file whose parent is a deferred queue.
// Otherwise the path is built from the deferred folder, the queue text and the file text.
std::string CNIVOR_TreeViewCtrl::DeferredFileOf(ui::TreeItem node) const {
    if (!m_treeWnd || !m_treeWnd->IsDeferredFileNode(node)) return "";
    const ui::TreeItem queue = m_treeWnd->GetParentItem(node);
    if (!m_treeWnd->IsDeferredFolderNode(queue)) return "";
    return DeferredFilePath(m_DeferredFolder, m_treeWnd->GetItemText(queue), m_treeWnd->GetItemText(node));
}

// Uses the caret item, so the answer follows the current selection in the tree window.
std::string CNIVOR_TreeViewCtrl::GetSelectedDeferredFile() {
    if (!m_treeWnd || !m_treeWnd->IsWindow()) return "";
    return DeferredFileOf(m_treeWnd->GetCaretItem());
}

std::string CNIVOR_TreeViewCtrl::GetDeferredFile(int32_t hItem) {
    // The host hands back a handle it was given; anything else names no node.
    if (hItem <= 0) return "";
    // A positive handle is reinterpreted as the unsigned tree item value; DeferredFileOf then
    // checks that it names a deferred file.
    return DeferredFileOf(ui::TreeItem(static_cast<std::uint32_t>(hItem)));
}
