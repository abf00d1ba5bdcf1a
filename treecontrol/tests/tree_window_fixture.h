// What the tree window tests share: a hosted control whose tree gets nodes straight through the
// tree's own calls (named, so that cases can speak of them), with the document objects and the
// cabinet list behind them, and real mouse input sent the window system's way.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <map>
#include <string>
#include <vector>

#include "cabinet_list.h"
#include "doc_tree_wnd.h"
#include "item_value.h"
#include "odbc_session.h"
#include "shell_test_support.h"
#include "test_databases.h"
#include "tree_entry.h"

namespace tree_window_test {

// Parameterised by a database driver for the tests that need one; the others ignore it.
class TreeWindowTest : public ::testing::TestWithParam<samples::testing::Driver> {
protected:
    TreeWindowTest() : hosted({420, 760}) {}

    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hosted.host()));
        ASSERT_NE(hosted.control().TreeWindow(), nullptr);
        ASSERT_TRUE(Tree().IsWindow());
    }

    CDocTreeWnd& Tree() { return *hosted.control().TreeWindow(); }

    // A fresh document base of the test's driver, schema made, and Init on it. Returns why it
    // cannot be had ("" when it can), for the caller to skip the test.
    std::string OpenDatabase() {
        std::string why;
        auto db = samples::testing::fresh_database(GetParam(), &why);
        if (!db) return why.empty() ? "no database" : why;
        m_db = *db;
        samples::testing::create_document_schema(m_db);
        hosted.dispatch().call("Init", {m_db.dsn, m_db.user, m_db.password, ""});
        EXPECT_TRUE(hosted.site().dialogs.Records().empty());
        return "";
    }
    void Execute(const std::string& sql) {
        samples::docbase::OdbcSession("DSN=" + m_db.dsn + ";UID=" + m_db.user + ";PWD=" + m_db.password + ";")
            .execute(sql);
    }
    CNIVOR_TreeViewCtrl& Control() { return hosted.control(); }

    // Forgets every node, object and cabinet.
    void ClearTree() {
        Tree().DeleteAllItems();
        Control().Documents().ReleaseAll();
        Control().Folders().ReleaseAll();
        Control().Cabinets().Clear();
        m_nodes.clear();
    }

    ui::TreeItem Add(const std::string& name, const std::string& parent, NodeKind kind, int index,
                     ui::ChildIndicator children = ui::ChildIndicator::Auto) {
        ui::TreeInsert insert;
        insert.parent = parent.empty() ? ui::TVI_ROOT : Node(parent);
        insert.text = name;
        insert.data = static_cast<ui::TreeItemData>(MakeItemValue(kind, index));
        insert.children = children;
        const ui::TreeItem item = Tree().InsertItem(insert);
        EXPECT_TRUE(item) << name;
        m_nodes[name] = item;
        return item;
    }
    ui::TreeItem AddCabinet(const std::string& name, int id, int menuGroup) {
        CCabinetEntry entry;
        entry.id = id;
        entry.menuGroup = menuGroup;
        entry.description = name;
        Control().Cabinets().Append(entry);
        return Add(name, "", NodeKind::Cabinet, id);
    }
    ui::TreeItem AddFolder(const std::string& name, const std::string& parent, const std::string& code) {
        CTreeEntry folder;
        folder.code = code;
        folder.label = name;
        const int index = Control().Folders().Append(std::move(folder));
        return Add(name, parent, NodeKind::Folder, index);
    }
    ui::TreeItem AddDocument(const std::string& name, const std::string& parent, int docId,
                             const std::string& tooltip = "") {
        CTreeEntry doc;
        doc.id = docId;
        doc.label = name;
        doc.tooltip = tooltip;
        const int index = Control().Documents().Append(std::move(doc));
        return Add(name, parent, NodeKind::Document, index);
    }

    // Cabinets 101 and 103 share menu group 1, cabinet 102 has group 2; cabinet 5 has folders,
    // cabinet 10 the deferred queue. Everything is expanded but cabinet 103 and folder F.
    void BuildSampleTree() {
        ClearTree();
        AddCabinet("A", 101, 1);
        Add("TA", "A", NodeKind::DocumentType, 1);
        AddDocument("D1", "TA", 11);
        AddDocument("D2", "TA", 12);
        AddDocument("D3", "TA", 13);
        AddDocument("D4", "TA", 14);
        Add("TB", "A", NodeKind::DocumentType, 2);
        AddDocument("D5", "TB", 15);
        AddCabinet("G", 102, 2);
        Add("TG", "G", NodeKind::DocumentType, 3);
        AddDocument("D6", "TG", 16);
        AddCabinet("B", 103, 1);
        Add("TX", "B", NodeKind::DocumentType, 4);
        AddDocument("D8", "TX", 18);
        AddCabinet("C", 5, 0);
        AddFolder("F", "C", "F-1");
        Add("T3", "F", NodeKind::DocumentType, 5);
        AddDocument("D7", "T3", 17);
        AddCabinet("Q", 10, 0);
        Add("inbox", "Q", NodeKind::DeferredFolder, 0);
        Add("scan1", "inbox", NodeKind::DeferredFile, 0);
        for (const char* open : {"A", "TA", "TB", "G", "TG", "C", "Q", "inbox"})
            Tree().Expand(Node(open), ui::TVE_EXPAND);
    }

    ui::TreeItem Node(const std::string& name) const {
        const auto it = m_nodes.find(name);
        return it == m_nodes.end() ? ui::TreeItem() : it->second;
    }
    std::string NameOf(ui::TreeItem item) const {
        for (const auto& [name, node] : m_nodes)
            if (node == item) return name;
        return item ? "?" : "";
    }
    // The names of the selected nodes, in tree order.
    std::vector<std::string> Selected() {
        std::vector<std::string> names;
        Walk(Tree().GetRootItem(), [&](ui::TreeItem n) {
            if (Tree().IsItemSelected(n)) names.push_back(NameOf(n));
        });
        return names;
    }
    template <class Visit>
    void Walk(ui::TreeItem first, Visit visit) {
        for (ui::TreeItem n = first; n; n = Tree().GetNextSiblingItem(n)) {
            visit(n);
            Walk(Tree().GetChildItem(n), visit);
        }
    }

    // A point of the node's row in the tree's client coordinates: its label's centre, or a
    // few pixels into its icon.
    ui::Point LabelPoint(const std::string& name) {
        ui::Rect r;
        EXPECT_TRUE(Tree().GetItemRect(Node(name), &r, true)) << name << " has no row";
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    ui::Point IconPoint(const std::string& name) {
        ui::Rect r;
        EXPECT_TRUE(Tree().GetItemRect(Node(name), &r, true)) << name << " has no row";
        return {r.left - 8, (r.top + r.bottom) / 2};
    }
    // The expand button of a node: the column left of its icon.
    ui::Point ButtonPoint(const std::string& name) {
        ui::Rect r;
        EXPECT_TRUE(Tree().GetItemRect(Node(name), &r, true)) << name << " has no row";
        return {r.left - 17 - Tree().GetIndent() / 2, (r.top + r.bottom) / 2};
    }
    QPoint HostPoint(ui::Point client) {
        const ui::Point screen = Tree().ClientToScreen(client);
        return hosted.host().mapFromGlobal(QPoint(screen.x, screen.y));
    }
    QWindow* Top() { return hosted.host().windowHandle(); }

    void Click(ui::Point client, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Top(), button, mods, HostPoint(client));
    }
    void Click(const std::string& name, Qt::KeyboardModifiers mods = {}) { Click(LabelPoint(name), mods); }
    void RightClick(const std::string& name) { Click(LabelPoint(name), {}, Qt::RightButton); }

    // Makes the node the caret and gives exactly these nodes the selected mark, without events.
    void SetSelection(const std::string& caret, const std::vector<std::string>& selected) {
        Tree().SelectItem(Node(caret));
        Walk(Tree().GetRootItem(), [&](ui::TreeItem n) { Tree().SetItemSelected(n, false); });
        for (const std::string& name : selected) Tree().SetItemSelected(Node(name), true);
        hosted.TakeEvents();
    }

    // An event text with "$name" standing for the node handle of that node.
    std::string WithHandles(std::string text) {
        const auto at = text.find('$');
        if (at == std::string::npos) return text;
        auto end = text.find_first_of(",)", at);
        const std::string name = text.substr(at + 1, end - at - 1);
        return WithHandles(text.substr(0, at) + std::to_string(Node(name).value()) + text.substr(end));
    }
    std::vector<std::string> WithHandles(const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const std::string& t : texts) out.push_back(WithHandles(t));
        return out;
    }

    shell_test::HostedControl hosted;
    samples::testing::DataSource m_db;
    std::map<std::string, ui::TreeItem> m_nodes;
};

}  // namespace tree_window_test
