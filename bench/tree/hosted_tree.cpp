/*
 * Hosts the tree control in a plain QWidget and times it. The constructor wires the control's
 * SqlRequest event to one SqlInit call per folder statement, then creates and shows the window.
 * Init connects and checks that a tree window exists, so it must run before Fill. Fill calls
 * Requery and then spins a nested event loop. On each tick, the EventGapMeter watches the tree
 * count until the loop ends or a deadline timer ends it. ExpandBigFolder needs a filled tree: it
 * finds the folder node, expands it and counts the document grandchildren, polling events if they
 * arrive late.
 */
#include "hosted_tree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <stdexcept>

#include "doc_tree_wnd.h"
#include "event_gap_meter.h"
#include "item_value.h"
#include "treeview_ctrl_wnd.h"

namespace bench_tree {

namespace {

using Clock = std::chrono::steady_clock;
// Fill gives up after two minutes, and the expansion after one minute from its start.
constexpr int kFillDeadlineMs = 120000;
constexpr int kExpandDeadlineMs = 60000;

double Between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Counts grandchildren only: folder, then type nodes, then documents. For example, two type nodes
// holding 3,000 and 2,000 documents give 5,000.
int DocumentsBelow(const ui::TreeView& tree, ui::TreeItem folder) {
    int documents = 0;
    for (ui::TreeItem type = tree.GetChildItem(folder); type; type = tree.GetNextSiblingItem(type))
        for (ui::TreeItem doc = tree.GetChildItem(type); doc; doc = tree.GetNextSiblingItem(doc)) ++documents;
    return documents;
}

}  // namespace

// Only the dialog service is offered, so the control's message boxes land in the scripted service
// whose transcript Messages returns. Any other name gets null.
void* HostedTree::Site::query_service(std::string_view name) {
    return name == automation::kDialogServiceName ? static_cast<ui::DialogService*>(&dialogs) : nullptr;
}

HostedTree::HostedTree(const samples::testing::DataSource& source, FolderStatements statements)
    : m_source(source), m_statements(std::move(statements)), m_host(std::make_unique<QWidget>()) {
    const QSize size(320, 600);
    m_host->resize(size);
    m_site.container = m_host.get();
    m_control = std::make_shared<CNIVOR_TreeViewCtrl>();
    // The host's answer to SqlRequest: one statement a cabinet.
    m_control->connect_events([this](const automation::MemberInfo& event, std::span<automation::Variant>) {
        // The statement's index becomes the SqlInit slot and is passed with its cabinet id, in the
        // order the statements were given.
        if (event.name != "SqlRequest") return;
        for (std::size_t i = 0; i < m_statements.size(); ++i)
            m_control->SqlInit(static_cast<int32_t>(i), m_statements[i].second, m_statements[i].first);
    });
    m_control->set_site(&m_site);
    m_control->set_extent(size);
    m_control->create_window(m_host.get());
    m_host->show();
    m_host->activateWindow();
    m_control->ControlWindow()->repaint();
    QCoreApplication::processEvents();
}

// Teardown runs in reverse of construction. The control's window goes first and the site is
// detached before the control is released. The host widget, which contains that window, is freed
// last.
HostedTree::~HostedTree() {
    m_control->destroy_window();
    m_control->set_site(nullptr);
    m_control.reset();
    m_host.reset();
}

void HostedTree::Init() {
    m_control->Init(m_source.dsn, m_source.user, m_source.password, "");
    // A failed connection is detected through the loader connection, and the exception carries the
    // dialog transcript.
    if (!m_control->LoaderConnection().IsConnected())
        throw std::runtime_error("Init did not connect: " + Messages());
    // The children are placed by the next paint.
    m_control->ControlWindow()->repaint();
    QCoreApplication::processEvents();
    if (!m_control->TreeWindow() || !m_control->TreeWindow()->IsWindow())
        throw std::runtime_error("the control made no tree window");
}

ui::TreeView& HostedTree::Tree() { return *m_control->TreeWindow(); }

FillFigures HostedTree::Fill(int expectedNodes) {
    ui::TreeView& tree = Tree();
    // Handles are never reused: a root other than the last fill's belongs to this fill.
    const ui::TreeItem oldRoot = tree.GetRootItem();
    // Both stay empty until a tick sees a root item different from the last fill's. A new root
    // sets firstRows once; whole is set only when the count is reached.
    std::optional<Clock::time_point> firstRows, whole;
    QEventLoop loop;
    EventGapMeter meter([&] {
        const ui::TreeItem root = tree.GetRootItem();
        if (!root || root == oldRoot) return;
        const Clock::time_point now = Clock::now();
        if (!firstRows) firstRows = now;
        // GetCount counts every item, so expectedNodes must include the cabinets as well as the
        // folders, e.g. 20 + 10,000 = 10,020.
        if (static_cast<int>(tree.GetCount()) >= expectedNodes) {
            whole = now;
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    // The meter starts only after Requery returns, so the gap figure covers loading after the
    // call. firstRows and whole are still measured from before the call.
    const Clock::time_point started = Clock::now();
    m_control->Requery();
    const Clock::time_point returned = Clock::now();
    meter.Restart();
    deadline.start(kFillDeadlineMs);
    loop.exec();
    meter.Stop();
    // The deadline ended the loop first. The message reports the nodes placed and whether any
    // batch arrived.
    if (!whole) {
        throw std::runtime_error("the fill placed " + std::to_string(tree.GetCount()) + " of " +
                                 std::to_string(expectedNodes) + " nodes" +
                                 (firstRows ? "" : " (no batch with rows arrived)") + Messages());
    }
    return {Between(started, returned), Between(started, *firstRows), Between(started, *whole),
            meter.LongestGapSeconds()};
}

ui::TreeItem HostedTree::FindBigFolder() {
    ui::TreeView& tree = Tree();
    // The cabinet is matched by its item data, built from kind and id, while the folder is matched
    // by its label text.
    const auto cabinetValue = static_cast<ui::TreeItemData>(MakeItemValue(NodeKind::Cabinet, kBigFolderCabinet));
    for (ui::TreeItem cabinet = tree.GetRootItem(); cabinet; cabinet = tree.GetNextSiblingItem(cabinet)) {
        if (tree.GetItemData(cabinet) != cabinetValue) continue;
        for (ui::TreeItem folder = tree.GetChildItem(cabinet); folder; folder = tree.GetNextSiblingItem(folder))
            if (tree.GetItemText(folder) == kBigFolderLabel) return folder;
    }
    return {};
}

ExpandFigures HostedTree::ExpandBigFolder() {
    ui::TreeView& tree = Tree();
    const ui::TreeItem folder = FindBigFolder();
    if (!folder) throw std::runtime_error("the tree has no node for the big folder");
    // Expand notifies the control as a click on the button does (the node's first expansion).
    const Clock::time_point started = Clock::now();
    tree.Expand(folder, ui::TVE_EXPAND);
    int documents = DocumentsBelow(tree, folder);
    Clock::time_point placed = Clock::now();
    // If Expand placed the documents synchronously, placed stays right after it. Otherwise events
    // are processed in 1 ms slices until 5,000 documents appear or 60 s after start; a shortfall
    // is returned, not thrown.
    if (documents < kBigFolderDocuments) {
        // Should the control place them later, the wait counts.
        const Clock::time_point deadline = started + std::chrono::milliseconds(kExpandDeadlineMs);
        while (documents < kBigFolderDocuments && Clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            documents = DocumentsBelow(tree, folder);
        }
        placed = Clock::now();
    }
    return {Between(started, placed), documents};
}

}  // namespace bench_tree
