// Node expansion on real databases: the document query of folders, document types, document
// cabinets and the recent-documents cabinet, with the host's filter, security and archive
// settings, and the labels, order and tooltips of the documents it lists.
#include <QTest>

#include "db_exception.h"
#include "odbc_session.h"
#include "ui/cursor.h"
#include "fill_test_support.h"

namespace {

using shell_test::HostedControl;
using tree_test::FindNode;
using tree_test::TreeLines;

// Each test starts from these rows in a fresh docbase of the driver it runs on. When IsSkipped()
// reports true, SetUp inserts nothing and the test does not run.
class ExpandQuery : public tree_test::DocBaseTest {
protected:
    void SetUp() override {
        DocBaseTest::SetUp();
        if (IsSkipped()) return;
        // Patients (1) holds the folders. Recent (9) and Unfiled (150) are the cabinets that the
        // second SqlInit statement in FillTree names.
        Execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES "
                "(1, 'Patients', NULL, 20), (9, 'Recent', NULL, 50), (150, 'Unfiled', NULL, 70)");
        // The doubled quote stores the code O'Neil with a single apostrophe. The "code with a
        // quote" case then has to find that folder's document through it.
        Execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES "
                "(1, 'P1', 'Ann Smith', 0), (1, 'O''Neil', 'Pat O''Neil', 0)");
        // Letter's icon location is empty while the other types' are NULL, so both kinds of value
        // pass through the type nodes.
        Execute("INSERT INTO tzo_type (id, description, icon_location) VALUES "
                "(1, 'Letter', ''), (2, 'Xray', NULL), (3, 'Lab', NULL)");
        Execute("INSERT INTO tzo_format (id, description, icon_location) VALUES (1, 'TIFF', NULL)");
        // Row order within a type is newest added first; labels take the service, document or
        // added date, so Old letter's row comes first but stands second.
        Execute("INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, page_count, "
                "chart_number, reference_number, doc_date, service_date, add_user_id, doc_size, "
                "document_location, docbase_location_id, archive_flag) VALUES "
                "(1, 1, 1, '2004-04-01 09:00:00', 'Referral', 3, 'C-1', 'R-1', '2004-03-15 10:22:33', NULL, "
                "'smith', 1024, 'p1\\a.tif', 1, 0), "
                "(2, 1, 1, '2005-01-01 00:00:00', 'Old letter', 1, NULL, NULL, '2003-11-02 08:00:00', NULL, "
                "'smith', 10, 'p1\\b.pdf', 1, 0), "
                "(3, 2, 1, '2004-05-05 00:00:00', 'Archived', 1, NULL, NULL, NULL, NULL, 'smith', 10, "
                "'p1\\c.tif', 1, 1), "
                "(4, 3, 1, '2004-06-06 00:00:00', 'Lab result', 1, NULL, NULL, NULL, NULL, 'jones', 10, "
                "'o\\d.tif', 1, 0), "
                "(5, 1, 1, '2004-08-08 00:00:00', 'Unfiled letter', 1, NULL, NULL, NULL, NULL, 'jones', 10, "
                "'u\\e.tif', 1, 0), "
                "(6, 2, 1, '2004-07-07 00:00:00', 'Chest', 2, NULL, NULL, NULL, '2004-07-01 00:00:00', 'smith', "
                "10, 'p1\\f', 1, 0)");
        // Code type 4 ties documents 1, 2, 3 and 6 to folder P1 and document 4 to O'Neil. Document
        // 5 hangs on cabinet 150 with an empty code, so it appears only under Unfiled.
        Execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) VALUES "
                "(1, 1, 'P1', 4), (2, 1, 'P1', 4), (3, 1, 'P1', 4), (4, 1, 'O''Neil', 4), (5, 150, '', 100), "
                "(6, 1, 'P1', 4)");
        // With Security on, smith (group 1) sees Letter documents, and o'hara (group 2) sees Xray
        // documents.
        Execute("INSERT INTO tzo_user_group_xref (group_id, user_name) VALUES (1, 'smith'), (2, 'o''hara')");
        // Lab (type 3) is in no group, so document 4 is never visible under security to a login
        // that is not an admin.
        Execute("INSERT INTO tzo_type_group_xref (doc_type_id, group_id) VALUES (1, 1), (2, 2)");
    }

    // A filled tree: Patients with its two folders, Recent and Unfiled; nothing expanded.
    void FillTree(HostedControl& hosted) {
        // An empty DefaultExpand makes Fill expand nothing, so each test decides which node is
        // queried and when.
        hosted.dispatch().put("DefaultExpand", "");
        Init(hosted);
        hosted.control().SqlInit(0, "SELECT cabinet_id, code, label, leaf_flag FROM tzo_folder ORDER BY code", 1);
        hosted.control().SqlInit(1, "SELECT 9, 'R', 'r', '0' UNION ALL SELECT 150, 'U', 'u', '0'", 9);
        // An ASSERT inside this void helper ends only the helper, not the calling test. The
        // callers go on and then fail on the nodes they look up.
        ASSERT_TRUE(Fill(hosted));
        ASSERT_TRUE(FindNode(*hosted.control().TreeWindow(), "Recent"));
    }

    // Deleting the first child until none is left empties the node. The tests do this before
    // expanding again, because an expanded node with children is not queried a second time.
    static void RemoveChildren(CDocTreeWnd& tree, ui::TreeItem node) {
        while (ui::TreeItem child = tree.GetChildItem(node)) tree.DeleteItem(child);
    }

    // The doc ids of the document nodes below the node, in tree order.
    static std::vector<int> DocIds(CNIVOR_TreeViewCtrl& control, ui::TreeItem node) {
        // Type nodes are not document nodes, so the function recurses into them. The ids come out
        // grouped by type, in tree order.
        const CDocTreeWnd& tree = *control.TreeWindow();
        std::vector<int> ids;
        for (ui::TreeItem child = tree.GetChildItem(node); child; child = tree.GetNextSiblingItem(child)) {
            if (tree.IsDocumentNode(child)) {
                const CTreeEntry* doc = control.Documents().At(ItemIndex(tree.ValueOf(child)));
                // A document node whose index has no entry yields -1. A stale index then shows up
                // as a wrong id in the comparison instead of a crash.
                ids.push_back(doc ? doc->id : -1);
            } else {
                for (int id : DocIds(control, child)) ids.push_back(id);
            }
        }
        return ids;
    }
};

// A folder code that would end its literal early where a backslash is read as an escape selects
// its own documents only, also on a PostgreSQL server set to read it so.
TEST_P(ExpandQuery, ACodeWithABackslashSelectsOnlyItsFolder) {
    // The C++ text makes the SQL literal 'x\'' OR 1=1 --'. Under standard reading this stores the
    // code x\' OR 1=1 -- as one value.
    Execute("INSERT INTO tzo_folder (cabinet_id, code, label, leaf_flag) VALUES (1, 'x\\'' OR 1=1 --', 'Tricky', 0)");
    // Document 7 fills only the columns the insert names, so its date, location and other fields
    // are NULL.
    Execute("INSERT INTO tzo_document (doc_id, doc_type_id, format_id, add_sysdate, doc_title, page_count, "
            "archive_flag) VALUES (7, 1, 1, '2004-09-09 00:00:00', 'Tricky letter', 1, 0)");
    Execute("INSERT INTO tzo_doc_cab_xref (doc_id, cabinet_id, code, code_type) VALUES (7, 1, 'x\\'' OR 1=1 --', 4)");
    // The setting changes only sessions opened after it. The rows above were stored under standard
    // reading, while the control's connection, opened in FillTree, reads backslashes as escapes.
    if (GetParam() == samples::testing::Driver::PostgreSQL)
        Execute("ALTER DATABASE \"" + m_db.name + "\" SET standard_conforming_strings = off");
    HostedControl hosted;
    FillTree(hosted);
    CDocTreeWnd& tree = *hosted.control().TreeWindow();
    const ui::TreeItem node = FindNode(tree, "Patients/Tricky");
    ASSERT_TRUE(node);
    hosted.control().ExpandNode(node);
    // Only document 7 may appear. The code must stay one quoted value, never widening the
    // condition to other folders' documents.
    EXPECT_EQ(DocIds(hosted.control(), node), std::vector<int>{7});
}

TEST_P(ExpandQuery, ConditionsSelectTheDocuments) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    FillTree(hosted);
    CDocTreeWnd& tree = *control.TreeWindow();
    struct Case {
        const char* name;
        std::string node;
        std::vector<std::pair<std::string, automation::Variant>> properties;
        std::vector<int> ids;
    };
    // The ids follow tree order: the Letter type's documents 1 and 2, then Xray's document 6. With
    // archived documents shown, 3 follows 6, because 6 (added 2004-07-07) is newer than 3 (added
    // 2004-05-05). Under security, smith sees only the Letters 1 and 2. o'hara sees only Xray 6,
    // since 3 is archived. The widening login matches no user and lists nothing. The OR filter
    // still yields only 1: it is bracketed and joined with the folder condition, so 3 is archived,
    // 4 is in another folder and 5 is in another cabinet.
    const Case cases[] = {
        {"folder", "Patients/Ann Smith", {}, {1, 2, 6}},
        {"archived shown", "Patients/Ann Smith", {{"ShowArchivedDocs", int32_t(1)}}, {1, 2, 6, 3}},
        {"code with a quote", "Patients/Pat O'Neil", {}, {4}},
        {"security by groups", "Patients/Ann Smith", {{"Security", int32_t(1)}, {"LoginID", "smith"}}, {1, 2}},
        {"security, login with a quote", "Patients/Ann Smith", {{"Security", int32_t(1)}, {"LoginID", "o'hara"}}, {6}},
        {"security, login that tries to widen", "Patients/Ann Smith",
         {{"Security", int32_t(1)}, {"LoginID", "x' OR 'a'='a"}}, {}},
        {"security for an admin", "Patients/Ann Smith",
         {{"Security", int32_t(1)}, {"IsAdmin", int32_t(1)}, {"LoginID", "smith"}}, {1, 2, 6}},
        {"filter holding OR", "Patients/Ann Smith",
         {{"DocFilter", "tzo_document.doc_id = 1 OR tzo_document.doc_id IN (3, 4, 5)"}}, {1}},
        {"filter holding a LIKE pattern", "Patients/Ann Smith", {{"DocFilter", "tzo_document.doc_title LIKE '%efer%'"}}, {1}},
        {"comma join", "Patients/Ann Smith", {{"ServerType", "ORACLE"}}, {1, 2, 6}},
        {"lower-case server type", "Patients/Ann Smith", {{"ServerType", "oracle"}}, {1, 2, 6}},
        {"document cabinet", "Unfiled", {}, {5}},
    };
    // All properties are reset before each case, so one case's security, filter or server type
    // cannot carry over into the next.
    const std::pair<std::string, automation::Variant> defaults[] = {
        {"ShowArchivedDocs", int32_t(0)}, {"Security", int32_t(0)}, {"IsAdmin", int32_t(0)},
        {"LoginID", ""}, {"DocFilter", ""}, {"ServerType", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, value] : defaults) hosted.dispatch().put(name, value);
        for (const auto& [name, value] : c.properties) hosted.dispatch().put(name, value);
        const ui::TreeItem node = FindNode(tree, c.node);
        ASSERT_TRUE(node);
        // Clearing the children forces a fresh query with this case's properties.
        RemoveChildren(tree, node);
        control.ExpandNode(node);
        EXPECT_EQ(DocIds(control, node), c.ids);
    }
}

TEST_P(ExpandQuery, LabelsOrderTooltipsAndObjects) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    FillTree(hosted);
    // Each listed field becomes one tooltip line, "name with spaces: value". The format field
    // shows the format's description, and the lines are joined with CRLF.
    hosted.dispatch().put("DocTooltipFields", "doc_title,page_count,format");
    CDocTreeWnd& tree = *control.TreeWindow();
    const ui::TreeItem folder = FindNode(tree, "Patients/Ann Smith");
    control.ExpandNode(folder);
    // The two-space indent marks a document under its type node. Referral takes its document date
    // (03/15/2004). Chest has only a service date, so it shows 07/01/2004. The archived Xray
    // document 3 is absent.
    const std::vector<std::string> expected = {
        "Letter", "  03/15/2004 Referral", "  11/02/2003 Old letter", "Xray", "  07/01/2004 Chest",
    };
    EXPECT_EQ(TreeLines(tree, folder), expected);

    const ui::TreeItem letter = FindNode(tree, "Patients/Ann Smith/Letter");
    EXPECT_EQ(tree.ValueOf(letter), 0x30000001u);
    const ui::TreeItem referral = tree.GetChildItem(letter);
    ASSERT_TRUE(tree.IsDocumentNode(referral));
    // A document node's value leads through ItemIndex to its entry, and the entry's index leads
    // back to the same value.
    const CTreeEntry* doc = control.Documents().At(ItemIndex(tree.ValueOf(referral)));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->id, 1);
    EXPECT_EQ(doc->code, "P1");
    EXPECT_EQ(doc->label, "03/15/2004 Referral");
    EXPECT_EQ(doc->tooltip, "doc title: Referral\r\npage count: 3\r\nformat: TIFF");
    EXPECT_EQ(doc->index, ItemIndex(tree.ValueOf(referral)));
    int image = -1, selected = -1;
    ASSERT_TRUE(tree.GetItemImage(referral, image, selected));
    // The icon follows the extension of document_location p1\a.tif. The selected image is the same
    // one.
    EXPECT_EQ(image, tree.GetIconIndex(4, "*.tif"));
    EXPECT_EQ(selected, image);

    // Expanding again does not query again.
    const int documents = control.Documents().Size();
    // A second expansion of a node that already has children adds no entries and leaves the lines
    // as they were.
    control.ExpandNode(folder);
    EXPECT_EQ(control.Documents().Size(), documents);
    EXPECT_EQ(TreeLines(tree, folder), expected);
}

TEST_P(ExpandQuery, TypeNodes) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    FillTree(hosted);
    CDocTreeWnd& tree = *control.TreeWindow();
    control.ExpandNode(FindNode(tree, "Patients/Ann Smith"));
    control.ExpandNode(FindNode(tree, "Unfiled"));

    // A type under a folder queried again lists that type's documents of that folder.
    const ui::TreeItem xray = FindNode(tree, "Patients/Ann Smith/Xray");
    // After clearing, Xray alone is queried again. It lists only this folder's Xray documents, 6
    // and then the now-shown archived 3, not those of other folders.
    RemoveChildren(tree, xray);
    hosted.dispatch().put("ShowArchivedDocs", int32_t(1));
    control.ExpandNode(xray);
    EXPECT_EQ(DocIds(control, xray), (std::vector<int>{6, 3}));

    // A type under a document cabinet has no condition of its own: it lists nothing and sends
    // no statement that the database would reject.
    const ui::TreeItem unfiledLetter = FindNode(tree, "Unfiled/Letter");
    ASSERT_TRUE(unfiledLetter);
    // Unfiled was expanded above, so its Letter node exists and is cleared before the second
    // query.
    RemoveChildren(tree, unfiledLetter);
    EXPECT_NO_THROW(control.ExpandNode(unfiledLetter));
    EXPECT_FALSE(tree.GetChildItem(unfiledLetter));
    // No message box was raised, so the control sent nothing that the database refused.
    EXPECT_TRUE(hosted.site().dialogs.Records().empty());
}

TEST_P(ExpandQuery, RecentDocumentsRunTheHostsStatement) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    FillTree(hosted);
    CDocTreeWnd& tree = *control.TreeWindow();
    const ui::TreeItem recent = FindNode(tree, "Recent");

    // Without a statement there is nothing to list.
    EXPECT_NO_THROW(control.ExpandNode(recent));
    EXPECT_FALSE(tree.GetChildItem(recent));

    // Types in the order A, B, A give three type nodes.
    hosted.dispatch().call("SqlRecentDocsInit", {"SELECT tzo_doc_cab_xref.code, tzo_type.description, "
        "tzo_document.add_sysdate, tzo_document.doc_title, tzo_document.page_count, tzo_format.description, "
        "tzo_document.chart_number, tzo_document.reference_number, tzo_document.doc_date, "
        "tzo_document.service_date, tzo_document.add_user_id, tzo_document.doc_type_id, tzo_document.doc_id, "});
    hosted.dispatch().call("SqlRecentDocsAdd", {"tzo_type.icon_location, tzo_format.icon_location, "
        "tzo_document.doc_size, tzo_document.document_location FROM tzo_doc_cab_xref, tzo_document, tzo_type, "
        "tzo_format WHERE tzo_doc_cab_xref.doc_id = tzo_document.doc_id AND tzo_document.doc_type_id = "
        "tzo_type.id AND tzo_document.format_id = tzo_format.id AND tzo_document.doc_id IN (1, 2, 6) "
        "ORDER BY CASE tzo_document.doc_id WHEN 1 THEN 1 WHEN 6 THEN 2 ELSE 3 END"});
    control.ExpandNode(recent);
    const std::vector<std::string> expected = {
        "Letter", "  03/15/2004 Referral", "Xray", "  07/01/2004 Chest", "Letter", "  11/02/2003 Old letter",
    };
    EXPECT_EQ(TreeLines(tree, recent), expected);
    // Entry 0 is Referral, the first row listed. Under a cabinet it carries an empty code even
    // though its xref row has P1.
    EXPECT_EQ(control.Documents().At(0)->code, "");  // a cabinet's documents carry no folder code
}

TEST_P(ExpandQuery, AStatementTheDatabaseRejectsIsThrown) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    FillTree(hosted);
    // A filter naming an unknown column passes the one-condition check, and the database itself
    // rejects it.
    hosted.dispatch().put("DocFilter", "no_such_column = 1");
    const ui::TreeItem folder = FindNode(*control.TreeWindow(), "Patients/Ann Smith");
    // The database's error propagates out of ExpandNode as CDbException and leaves no children
    // behind.
    EXPECT_THROW(control.ExpandNode(folder), CDbException);
    EXPECT_FALSE(control.TreeWindow()->GetChildItem(folder));
    EXPECT_EQ(ui::GetOverrideCursor(), ui::Cursor::Arrow);  // the wait pointer went with it
}

TEST_P(ExpandQuery, TheTreeAndTheFillExpandThroughTheSameRoutine) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    // DefaultExpand "150" makes Fill expand Unfiled itself. The later Expand of a folder goes
    // through the tree window, as a user's click would.
    hosted.dispatch().put("DefaultExpand", "150");
    Init(hosted);
    control.SqlInit(0, "SELECT cabinet_id, code, label, leaf_flag FROM tzo_folder ORDER BY code", 1);
    control.SqlInit(1, "SELECT 150, 'U', 'u', '0'", 150);
    ASSERT_TRUE(Fill(hosted));
    CDocTreeWnd& tree = *control.TreeWindow();
    EXPECT_EQ(TreeLines(tree, FindNode(tree, "Unfiled")),
              (std::vector<std::string>{"Letter", "  08/08/2004 Unfiled letter"}));

    const ui::TreeItem folder = FindNode(tree, "Patients/Pat O'Neil");
    ASSERT_TRUE(tree.Expand(folder, ui::TVE_EXPAND));
    EXPECT_EQ(TreeLines(tree, folder), (std::vector<std::string>{"Lab", "  06/06/2004 Lab result"}));
}

// A host's filter that is not one condition is refused before anything is sent: it could close
// the bracket around it and show other folders', other groups' and archived documents, or add
// statements that change the database. Brackets, separators and comment markers inside quoted
// texts are part of one condition.
TEST_P(ExpandQuery, AFilterThatIsNotOneConditionIsRefused) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    FillTree(hosted);
    CDocTreeWnd& tree = *control.TreeWindow();
    hosted.dispatch().put("Security", int32_t(1));
    hosted.dispatch().put("LoginID", "smith");
    const ui::TreeItem folder = FindNode(tree, "Patients/Ann Smith");
    ASSERT_TRUE(folder);
    // A second session looks at the database from outside the control's connections.
    samples::docbase::OdbcSession check(tree_test::Login(m_db));
    // tzo_menu must still be empty and document 3 still archived after every refused filter.
    const auto unchanged = [&] {
        EXPECT_EQ(check.scalar("SELECT COUNT(*) FROM tzo_menu"), std::optional<std::string>("0"));
        EXPECT_EQ(check.scalar("SELECT archive_flag FROM tzo_document WHERE doc_id = 3"),
                  std::optional<std::string>("1"));
    };
    // Each of these either leaves a bracket, quote or comment open, or closes the bracket the
    // control puts around the filter. Security is on, so a widened filter would also show other
    // groups' documents.
    const char* const refused[] = {
        "1=1) OR (1=1",
        "0) OR (1=1) --",
        "1=1); DROP TABLE tzo_menu; --",
        "1=1); UPDATE tzo_document SET archive_flag = 0; --",
        "1=1 /* ) OR (1=1 */",
        "tzo_document.doc_id = 1 -- comment",
        "(tzo_document.doc_id = 1",
        "tzo_document.doc_title = 'Referral",
        "tzo_document.doc_title = 'a\\') OR (1=1) OR (''='",
        "tzo_document.doc_title = $$x",
        // Quoted as one dialect reads it, not as the other: SQLite reads no dollar quotes or
        // E'...' escapes, PostgreSQL no [...] or `...` names or $name(...) parameters.
        "$a$) OR 1=1 --$a$",
        "$$) OR 1=1 --$$",
        "CAST(1 AS E'\\')) OR 1=1 --')",
        "[x']) OR 1=1 --']",
        "`x'`) OR 1=1 --'",
        "$a(')) OR 1=1 --')",
    };
    for (const char* filter : refused) {
        SCOPED_TRACE(filter);
        hosted.dispatch().put("DocFilter", filter);
        RemoveChildren(tree, folder);
        // From an automation call the refusal is the call's error ...
        try {
            control.ExpandNode(folder);
            ADD_FAILURE() << "not refused";
        } catch (const CDbException& e) {
            // rfind with position 0 tests whether the text starts with the refusal prefix.
            EXPECT_EQ(e.FailureText().rfind("DocFilter is not one condition: ", 0), 0u) << e.FailureText();
        }
        EXPECT_FALSE(tree.GetChildItem(folder));
        // ... and from the keyboard the control's message box.
        hosted.site().dialogs.Clear();
        // Selecting and focusing the folder, then pressing Right, expands it from the keyboard.
        // There the refusal becomes exactly one message box instead of an exception.
        ASSERT_TRUE(tree.SelectItem(folder));
        tree.SetFocus();
        QTest::keyClick(hosted.host().windowHandle(), Qt::Key_Right);
        const std::vector<ui::ScriptedDialogService::Record> boxes = hosted.site().dialogs.Records();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind("DocFilter is not one condition: ", 0), 0u) << boxes[0].text;
        EXPECT_EQ(boxes[0].caption, "NIVOR TreeView Control");
        EXPECT_FALSE(tree.GetChildItem(folder));
        unchanged();
    }
    const struct {
        const char* filter;
        std::vector<int> ids;
    } accepted[] = {
        {"(tzo_document.doc_id = 1) OR (tzo_document.doc_id = 2)", {1, 2}},
        {"tzo_document.doc_title IN ('a;b', 'Referral')", {1}},
        {"tzo_document.doc_title = 'x)' OR tzo_document.doc_title = 'Old letter'", {2}},
        {"tzo_document.doc_title NOT LIKE '%--%' AND tzo_document.doc_title <> '/*'", {1, 2}},
        {"tzo_document.doc_title = 'it''s ) here' OR tzo_document.doc_id = 1", {1}},
        {"tzo_document.doc_title <> '[$a$ `E\\' AND tzo_document.doc_title = 'Referral'", {1}},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.filter);
        hosted.dispatch().put("DocFilter", c.filter);
        RemoveChildren(tree, folder);
        control.ExpandNode(folder);
        EXPECT_EQ(DocIds(control, folder), c.ids);
    }
    // The accepted filters changed nothing either.
    unchanged();
}

// The control's connections refuse writes on every driver: the host's own statements (the
// recent documents' statement, the folder statements of a fill) cannot change the database.
TEST_P(ExpandQuery, TheControlsStatementsCannotWrite) {
    HostedControl hosted;
    CNIVOR_TreeViewCtrl& control = hosted.control();
    FillTree(hosted);
    CDocTreeWnd& tree = *control.TreeWindow();
    samples::docbase::OdbcSession check(tree_test::Login(m_db));
    // Each statement would write if a connection allowed it. Every expansion and fill below must
    // leave the counts checked at the end unchanged.
    const char* const writes[] = {
        "UPDATE tzo_document SET archive_flag = 0",
        "DELETE FROM tzo_type",
        "INSERT INTO tzo_menu (menu_id, node_level, description, action_id, pic_id, menu_type, seq_id) "
        "VALUES (1, 1, 'x', 1, 1, 1, 1)",
        "DROP TABLE tzo_type_group_xref",
        "CREATE TABLE mends_probe (a INTEGER)",
    };
    for (const char* statement : writes) {
        SCOPED_TRACE(statement);
        // Each write replaces the recent-documents statement. Expanding Recent must then throw,
        // not report success.
        hosted.dispatch().call("SqlRecentDocsInit", {statement});
        const ui::TreeItem recent = FindNode(tree, "Recent");
        ASSERT_TRUE(recent);
        RemoveChildren(tree, recent);
        EXPECT_THROW(control.ExpandNode(recent), CDbException);
    }
    // The folder loader's connection refuses them as well.
    for (const char* statement : writes) {
        SCOPED_TRACE(statement);
        // SqlInit slot 2 takes the write as a folder statement. Fill still succeeds, so a refused
        // folder statement does not fail the fill.
        control.SqlInit(2, statement, 1);
        ASSERT_TRUE(Fill(hosted));
    }
    EXPECT_EQ(check.scalar("SELECT archive_flag FROM tzo_document WHERE doc_id = 3"), std::optional<std::string>("1"));
    EXPECT_EQ(check.scalar("SELECT COUNT(*) FROM tzo_type"), std::optional<std::string>("3"));
    EXPECT_EQ(check.scalar("SELECT COUNT(*) FROM tzo_menu"), std::optional<std::string>("0"));
    EXPECT_EQ(check.scalar("SELECT COUNT(*) FROM tzo_type_group_xref"), std::optional<std::string>("2"));
    // mends_probe was never created, so reading it throws.
    EXPECT_THROW(check.scalar("SELECT COUNT(*) FROM mends_probe"), std::exception);
}

// Every ExpandQuery test runs once on SQLite and once on PostgreSQL, the two dialects the filter
// checks tell apart.
INSTANTIATE_TEST_SUITE_P(Drivers, ExpandQuery,
                         ::testing::Values(samples::testing::Driver::SQLite, samples::testing::Driver::PostgreSQL),
                         tree_test::DriverName);

}  // namespace
