// What the host does with the tree's documents and nodes, on real databases: opening document
// files (through a recording opener, since no desktop handler runs here), removing and reporting
// the selection, reading the caret's path, locating a document by id, and refreshing nodes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "os/recording_opener.h"
#include "tree_window_fixture.h"

namespace {

using samples::testing::Driver;
using tree_window_test::TreeWindowTest;

std::string Sel(int id) { return "DocumentSelected(" + std::to_string(id) + ", \"\")"; }
std::string Desel(int id) { return "DocumentDeselected(" + std::to_string(id) + ", \"\")"; }

using os::RecordingOpener;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The documents of BuildSampleTree (ids 11 to 18) with their files, and document 21 filed in
// two folders of cabinet 5.
class DocOps : public TreeWindowTest {
protected:
    void SetUp() override {
        TreeWindowTest::SetUp();
        if (HasFatalFailure()) return;
        if (const std::string why = OpenDatabase(); !why.empty()) GTEST_SKIP() << why;
        Control().SetDesktopOpener(&opener);
        Execute("INSERT INTO tzo_docbase_location (id, path) VALUES (1, '/srv/docs'), (2, '/srv/scans/'), "
                "(3, 'D:\\base\\'), (4, 'D:\\..\\..\\etc\\')");
        Execute("INSERT INTO tzo_type (id, description, icon_location) VALUES (1, 'Letter', NULL)");
        Execute("INSERT INTO tzo_format (id, description, icon_location) VALUES (1, 'TIFF', NULL)");
        Execute("INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, "
                "document_location, docbase_location_id) VALUES "
                "(11, 1, 1, '2004-01-01 00:00:00', 'a', 'p1\\a.tif', 1), "
                "(12, 1, 1, '2004-01-01 00:00:00', 'b', 'b.pdf', 2), "
                "(13, 1, 1, '2004-01-01 00:00:00', 'c', 'x\\c.tif', NULL), "
                "(14, 1, 1, '2004-01-01 00:00:00', 'd', '..\\..\\etc\\passwd', 1), "
                "(15, 1, 1, '2004-01-01 00:00:00', 'e', 'a\\..\\e.tif', 1), "
                "(16, 1, 1, '2004-01-01 00:00:00', 'f', 'a\\..\\..\\docs2\\f.tif', 1), "
                "(17, 1, 1, '2004-01-01 00:00:00', 'g', 'g.tif', 3), "
                "(18, 1, 1, '2004-01-01 00:00:00', 'g', 'passwd', 4), "
                "(19, 1, 1, '2004-01-01 00:00:00', 'h', '--help', NULL), "
                "(21, 1, 1, '2004-02-02 00:00:00', 'Filed twice', 'h.tif', 1)");
        Execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) VALUES "
                "(21, 5, 'F-1', 5), (21, 5, 'F-2', 5), (41, 4, 'X', 1)");
    }

    // Cabinet C (5) with folders F (F-1, holding a stale node) and F2 (F-2), cabinet Four (4)
    // with document 41 loaded, and the recent documents (9) with document 21 already loaded when
    // asked.
    void BuildFolderTree(bool recentFirst) {
        ClearTree();
        AddCabinet("Recent", 9, 0);
        Add("T9", "Recent", NodeKind::DocumentType, 1);
        if (recentFirst) AddDocument("R21", "T9", 21);
        AddCabinet("C", 5, 0);
        AddFolder("F", "C", "F-1");
        AddFolder("F2", "C", "F-2");
        for (int i = 0; i < Control().Folders().Size(); ++i) Control().Folders().At(i)->cabinetId = 5;
        AddCabinet("Four", 4, 0);
        AddDocument("D41", "Four", 41);
        AddCabinet("A", 101, 0);
        Add("TA", "A", NodeKind::DocumentType, 1);
        AddDocument("D11", "TA", 11);
        AddDocument("D12", "TA", 12);
        Tree().Expand(Node("A"), ui::TVE_EXPAND);
        Tree().Expand(Node("TA"), ui::TVE_EXPAND);
    }

    // The queue Q's folder inbox with the file scan1, listed from a deferred folder on disk as
    // every expansion of the queue does once a database is open.
    void PlaceQueue() {
        ASSERT_TRUE(m_queue.isValid());
        ASSERT_TRUE(QDir(m_queue.path()).mkpath("inbox"));
        QFile file(m_queue.filePath("inbox/scan1"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        Control().m_DeferredFolder = m_queue.path().toStdString();
        Tree().Expand(Node("Q"), ui::TVE_COLLAPSE | ui::TVE_COLLAPSERESET);
        Tree().SetChildIndicator(Node("Q"), ui::ChildIndicator::Yes);
        Tree().Expand(Node("Q"), ui::TVE_EXPAND);
        m_nodes["inbox"] = Tree().GetChildItem(Node("Q"));
        Tree().Expand(Node("inbox"), ui::TVE_EXPAND);
        m_nodes["scan1"] = Tree().GetChildItem(Node("inbox"));
        ASSERT_EQ(Tree().GetItemText(Node("scan1")), "scan1");
        ASSERT_TRUE(Tree().IsExpanded(Node("inbox")));
    }
    void BuildTreeWithQueue() {
        BuildSampleTree();
        PlaceQueue();
    }

    // The document ids below a node, depth first.
    std::vector<int> DocIdsUnder(ui::TreeItem node) {
        std::vector<int> ids;
        Walk(Tree().GetChildItem(node), [&](ui::TreeItem n) {
            if (!Tree().IsDocumentNode(n)) return;
            const CTreeEntry* doc = Control().Documents().At(ItemIndex(Tree().ValueOf(n)));
            ids.push_back(doc ? doc->id : -1);
        });
        return ids;
    }

    RecordingOpener opener;
    QTemporaryDir m_queue;
};

TEST_P(DocOps, OpenDocOpensOnlyLocalPathsInsideTheBaseFolder) {
    struct Case {
        int docId;
        std::vector<std::string> opened;
    } cases[] = {
        {11, {"/srv/docs/p1/a.tif"}},
        {12, {"/srv/scans/b.pdf"}},  // the base's own separator is not doubled
        {13, {"x/c.tif"}},           // no base folder: the location alone
        {14, {}},                    // climbs out of the base folder
        {15, {"/srv/docs/a/../e.tif"}},
        {16, {}},
        {17, {"/mnt/d/base/g.tif"}},  // a Windows base through the path map
        {18, {}},                     // a Windows base that climbs out of its mapped folder
        {19, {"./--help"}},           // a location like an option is handed over as a path
        {99, {}},  // no such document: nothing to open
    };
    Control().SetPathMap(os::PathMap::parse("D:=/mnt/d"));
    for (const Case& c : cases) {
        opener.opened.clear();
        hosted.dispatch().call("OpenDoc", {c.docId});
        EXPECT_EQ(opener.opened, c.opened) << c.docId;
    }
    // Without a root for its drive the file is not opened at all.
    opener.opened.clear();
    Control().SetPathMap(os::PathMap());
    Control().OpenDoc(17);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_P(DocOps, BaseIdTextNeverBecomesSql) {
    if (GetParam() != Driver::SQLite) GTEST_SKIP() << "only SQLite stores text in an integer column";
    // Read as text this would select base 1 as well; as a number it names base 2 alone.
    Execute("INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, document_location, "
            "docbase_location_id) VALUES (31, 1, 1, '2004-01-01 00:00:00', 'q.tif', '2 OR id<2')");
    Control().OpenDoc(31);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"/srv/scans/q.tif"}));
}

TEST_P(DocOps, OpenDocZeroOpensTheSelectedDocumentsInTreeOrder) {
    BuildTreeWithQueue();
    SetSelection("D1", {"D2", "D1", "scan1"});
    ASSERT_EQ(Selected(), (std::vector<std::string>{"D1", "D2", "scan1"}));
    Control().OpenDoc(0);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"/srv/docs/p1/a.tif", "/srv/scans/b.pdf"}));
}

TEST_P(DocOps, SelectionIsReportedInTreeOrder) {
    ClearTree();
    AddCabinet("A", 101, 0);
    Add("TA", "A", NodeKind::DocumentType, 1);
    AddDocument("D12", "TA", 12);
    AddDocument("D7", "TA", 7);
    AddCabinet("Q", 10, 0);
    PlaceQueue();
    for (const char* open : {"A", "TA"}) Tree().Expand(Node(open), ui::TVE_EXPAND);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath("selected.txt").toStdString();
    struct Case {
        std::string caret;
        std::vector<std::string> selected;
        std::string ids;
        int count;
        std::string saved;
    } cases[] = {
        {"D7", {"D12", "D7", "scan1"}, "12,7", 2, "doc_id=12\ndoc_id=7\n"},
        {"D7", {"TA", "D7"}, "7", 1, "doc_id=7\n"},
        {"A", {}, "", 0, ""},
    };
    for (const Case& c : cases) {
        SetSelection(c.caret, c.selected);
        ASSERT_EQ(Selected(), c.selected);
        std::ofstream(file) << "left from before\nand more\n";
        EXPECT_EQ(Control().GetSelectedDocIds(), c.ids) << c.ids;
        EXPECT_EQ(hosted.dispatch().get("SelectedCount").to_i4(), c.count) << c.ids;
        Control().SaveSelectedDocs(file);
        EXPECT_EQ(ReadFile(file), c.saved) << c.ids;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"selected.txt"});
}

TEST_P(DocOps, ListsAreWrittenWholeOrNotAtAll) {
    Control().SqlInit(0, "SELECT 17, 'S', 'x', '1'", 17);
    Control().SqlInit(2, "SELECT 7, 'A', 'y', '0'", 7);
    Control().SqlAdd(2, " ORDER BY 2");
    BuildSampleTree();
    SetSelection("D2", {"D2"});

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string sqlFile = dir.filePath("sql.txt").toStdString();
    Control().PrintSQL(sqlFile);
    // The hole at index 1 is skipped.
    EXPECT_EQ(ReadFile(sqlFile), "17###SELECT 17, 'S', 'x', '1'\n7###SELECT 7, 'A', 'y', '0' ORDER BY 2\n");

    // A folder where the file should be, and a folder that does not exist: nothing is written
    // and nothing is left behind.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    for (const QString& name : {QString("taken"), QString("missing/list.txt")}) {
        const std::string target = dir.filePath(name).toStdString();
        EXPECT_NO_THROW(Control().PrintSQL(target));
        EXPECT_NO_THROW(Control().SaveSelectedDocs(target));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"sql.txt", "taken"}));
    EXPECT_TRUE(QDir(dir.filePath("taken")).isEmpty());
}

TEST_P(DocOps, DeleteSelectedDocsMovesTheCaretAndReports) {
    struct Case {
        const char* what;
        std::string caret;
        std::vector<std::string> selected;
        std::vector<std::string> events;
        std::string caretAfter;
        bool caretLosesIndicator;
    } cases[] = {
        {"last of a type", "D4", {"D2", "D4"}, {Desel(12), Desel(14), Sel(13)}, "D3", false},
        {"first of a type", "D1", {"D1"}, {Desel(11), Sel(12)}, "D2", false},
        {"only one of its type", "D5", {"D5"}, {Desel(15)}, "TB", true},
        {"document and deferred file", "scan1", {"D6", "scan1"},
         {Desel(16), "DeferDocDeselected($scan1)"}, "inbox", true},
        {"nothing selected", "TA", {}, {}, "TA", false},
    };
    for (const Case& c : cases) {
        BuildTreeWithQueue();
        Tree().SetChildIndicator(Node("TB"), ui::ChildIndicator::Yes);
        const int objects = Control().Documents().Size();
        SetSelection(c.caret, c.selected);
        Control().DeleteSelectedDocs();
        EXPECT_EQ(hosted.TakeEvents(), WithHandles(c.events)) << c.what;
        const ui::TreeItem caret = Tree().GetCaretItem();
        EXPECT_EQ(NameOf(caret), c.caretAfter) << c.what;
        for (const std::string& name : c.selected) EXPECT_FALSE(Tree().IsValid(Node(name))) << c.what << name;
        // An emptied node left as the caret shows no expand button.
        if (c.caretLosesIndicator) {
            EXPECT_FALSE(Tree().ItemHasChildren(caret)) << c.what;
        }
        // The objects stay, so the indexes of the remaining nodes keep naming theirs.
        EXPECT_EQ(Control().Documents().Size(), objects) << c.what;
        EXPECT_EQ(Control().GetDocumentId(), Tree().IsDocumentNode(caret)
                                                 ? Control().Documents().At(ItemIndex(Tree().ValueOf(caret)))->id
                                                 : 0)
            << c.what;
    }
}

TEST_P(DocOps, CurrentObjectReadsTheCaretsPath) {
    BuildTreeWithQueue();
    struct Case {
        std::string caret;
        std::vector<std::string> levels;  // levels 0 to 5
        int documentId;
    } cases[] = {
        {"D7", {"", "5", "F-1", "5", "17", ""}, 17},
        {"F", {"", "5", "F-1", "", "", ""}, 0},
        {"D1", {"", "101", "", "1", "11", ""}, 11},
        {"scan1", {"", "10", "inbox", "", "", ""}, 0},
        {"Q", {"", "10", "", "", "", ""}, 0},
        {"", {"", "", "", "", "", ""}, 0},
    };
    for (const Case& c : cases) {
        Tree().SelectItem(Node(c.caret));
        for (int level = 0; level <= 5; ++level)
            EXPECT_EQ(hosted.dispatch().call("GetCurrentObject", {level}).to_string(), c.levels[std::size_t(level)])
                << c.caret << " level " << level;
        EXPECT_EQ(hosted.dispatch().get("document_id").to_i4(), c.documentId) << c.caret;
    }
}

TEST_P(DocOps, DocumentIdFindsTheDocumentInItsFolder) {
    struct Case {
        const char* what;
        bool recentFirst;
        int docId;
        std::string caretAfter;  // "" for the caret left on D12
    } cases[] = {
        {"first filing's folder", false, 21, "F"},
        {"cabinet 4 without a query", false, 41, "D41"},
        {"loaded elsewhere first", true, 21, ""},
        {"no filing", false, 99, ""},
    };
    for (const Case& c : cases) {
        BuildFolderTree(c.recentFirst);
        SetSelection("D12", {"D11", "D12"});
        hosted.dispatch().put("document_id", c.docId);
        const ui::TreeItem caret = Tree().GetCaretItem();
        if (c.caretAfter.empty()) {
            EXPECT_EQ(NameOf(caret), "D12") << c.what;
            EXPECT_EQ(Selected(), (std::vector<std::string>{"D11", "D12"})) << c.what;
            continue;
        }
        ASSERT_TRUE(Tree().IsDocumentNode(caret)) << c.what;
        EXPECT_EQ(Control().GetDocumentId(), c.docId) << c.what;
        // The found node is the only one left selected; the other folder was never queried.
        EXPECT_EQ(Tree().IsItemSelected(caret), true) << c.what;
        EXPECT_FALSE(Tree().IsItemSelected(Node("D11"))) << c.what;
        ui::TreeItem up = caret;
        while (Tree().GetParentItem(up) && NameOf(up) != c.caretAfter) up = Tree().GetParentItem(up);
        EXPECT_EQ(NameOf(up), c.caretAfter) << c.what;
        EXPECT_FALSE(Tree().GetChildItem(Node("F2"))) << c.what;
    }
}

TEST_P(DocOps, RefreshRequeriesFoldersAndRecentDocuments) {
    Control().SqlRecentDocsInit(
        "SELECT DISTINCT tzo_doc_cab_xref.code, tzo_type.description, tzo_document.add_sysdate, "
        "tzo_document.doc_title, tzo_document.page_count, '', tzo_document.chart_number, "
        "tzo_document.reference_number, tzo_document.doc_date, tzo_document.service_date, "
        "tzo_document.add_user_id, tzo_document.doc_type_id, tzo_document.doc_id, '', '', "
        "tzo_document.doc_size, tzo_document.document_location FROM tzo_doc_cab_xref INNER JOIN "
        "tzo_document ON tzo_doc_cab_xref.doc_id = tzo_document.doc_id INNER JOIN tzo_type ON "
        "tzo_document.doc_type_id = tzo_type.id WHERE tzo_doc_cab_xref.code='F-1'");
    BuildFolderTree(true);
    // A stale node under F: the refresh replaces it with what the database holds now.
    AddDocument("stale", "F", 99);
    Tree().SelectItem(Node("F"));
    Control().RefreshSelectedNode();
    EXPECT_FALSE(Tree().IsValid(Node("stale")));
    EXPECT_EQ(DocIdsUnder(Node("F")), (std::vector<int>{21}));
    EXPECT_TRUE(Tree().ItemHasChildren(Node("F")));

    // A type under the recent documents refreshes the whole cabinet with its statement.
    Tree().SelectItem(Node("T9"));
    Control().RefreshSelectedNode();
    EXPECT_FALSE(Tree().IsValid(Node("T9")));
    const ui::TreeItem type = Tree().GetChildItem(Node("Recent"));
    ASSERT_TRUE(Tree().IsDocTypeNode(type));
    EXPECT_EQ(Tree().GetItemText(type), "Letter");
    EXPECT_EQ(DocIdsUnder(Node("Recent")), (std::vector<int>{21}));
}

TEST_P(DocOps, RefreshOfACabinetRerunsItsOwnFolderStatement) {
    // Cabinet 17's statement comes first, so a prefix taken loosely would give it to cabinet 7.
    Control().SqlInit(0, "SELECT 17, 'S', 'Seventeen', '1'", 17);
    Control().SqlInit(1,
                      "SELECT 7, 'A', 'Seven A', '0' UNION ALL SELECT 7, 'A', 'again', '0' "
                      "UNION ALL SELECT 7, 'B', 'Seven B', '1'",
                      7);
    struct Case {
        int cabinetId;
        std::vector<std::string> children;  // texts after the refresh
    } cases[] = {
        {7, {"Seven A", "Seven B"}},
        {17, {"Seventeen"}},
        {8, {"old 8"}},  // left alone
        {6, {}},         // no statement: empty until the next fill
    };
    for (const Case& c : cases) {
        ClearTree();
        for (int id : {6, 7, 8, 17}) {
            const std::string name = "cab" + std::to_string(id);
            AddCabinet(name, id, 0);
            AddFolder("old " + std::to_string(id), name, "old");
            Control().Folders().At(Control().Folders().Size() - 1)->cabinetId = id;
        }
        const std::string cabinet = "cab" + std::to_string(c.cabinetId);
        Tree().Expand(Node(cabinet), ui::TVE_EXPAND);
        Tree().SelectItem(Node(cabinet));
        Control().RefreshSelectedNode();

        std::vector<std::string> texts;
        for (ui::TreeItem n = Tree().GetChildItem(Node(cabinet)); n; n = Tree().GetNextSiblingItem(n)) {
            texts.push_back(Tree().GetItemText(n));
            const CTreeEntry* folder = Control().Folders().At(ItemIndex(Tree().ValueOf(n)));
            ASSERT_NE(folder, nullptr) << texts.back();
            EXPECT_EQ(folder->label, texts.back());
            EXPECT_EQ(folder->index, ItemIndex(Tree().ValueOf(n)));
            // "1" in the fourth column means no children.
            EXPECT_EQ(Tree().ItemHasChildren(n), folder->hasChildren == 1) << texts.back();
        }
        EXPECT_EQ(texts, c.children) << c.cabinetId;
        if (c.cabinetId != 8) {
            EXPECT_FALSE(Tree().IsExpanded(Node(cabinet))) << c.cabinetId;
        }
        // The other cabinets keep their folders and objects.
        for (int id : {6, 7, 8, 17}) {
            if (id == c.cabinetId) continue;
            const ui::TreeItem other = Tree().GetChildItem(Node("cab" + std::to_string(id)));
            ASSERT_TRUE(other) << id;
            EXPECT_NE(Control().Folders().At(ItemIndex(Tree().ValueOf(other))), nullptr) << id;
        }
    }
}

TEST_P(DocOps, ExpandMembersTakeOnlyKnownCabinetsAndActions) {
    BuildSampleTree();
    Control().ExpandCabinet(103, 0x8001);  // a reset would drop the cabinet's nodes
    Control().ExpandCabinet(999, 2);
    EXPECT_TRUE(Tree().IsValid(Node("TX")));
    EXPECT_FALSE(Tree().IsExpanded(Node("B")));
    hosted.dispatch().call("ExpandCabinet", {103, 2});
    EXPECT_TRUE(Tree().IsExpanded(Node("B")));
    hosted.dispatch().call("ExpandCabinet", {103, 3});
    EXPECT_FALSE(Tree().IsExpanded(Node("B")));

    Tree().SelectItem(Node("B"));
    Control().ExpandNodes();
    EXPECT_TRUE(Tree().IsExpanded(Node("B")));
    EXPECT_TRUE(Tree().IsExpanded(Node("TX")));
    Control().ExpandNodes();  // an expanded caret is collapsed
    EXPECT_FALSE(Tree().IsExpanded(Node("B")));
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocOps, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

}  // namespace
