// Choosing the template: a file named is used as it is; a folder (with or without its final
// "/") opens the "Select Template" dialog on its ".dot" files, sorted, and OK, a double click
// or Cancel decides. The dialog is a real window: a person's double click is tried too.
#include <QTest>
#include <QTreeWidget>

#include "automation/variant.h"
#include "merge_result.h"
#include "merge_test_support.h"
#include "select_template_dlg.h"
#include "template_choice.h"

namespace merge_test {
namespace {

using samples::testing::Driver;
using Answer = ui::ScriptedDialogService::DialogAnswer;

// Every test starts with an SQLite database holding one person, statement 0 selecting the name,
// and a templates folder. Only alpha.dot and Beta.dot may be listed by the dialog: notes.dotx has
// another extension, and folder.dot is a directory.
class MergeTemplate : public MergeTest {
protected:
    void SetUp() override {
        MergeTest::SetUp();
        // ASSERT rather than skip: SQLite must be available for these tests.
        ASSERT_TRUE(UseDatabase(Driver::SQLite));
        Execute("INSERT INTO person (id, name) VALUES (1, 'Ann')");
        m_control->SqlInit(0, "SELECT name FROM person");
        m_control->SelectInit(0, "name");
        WriteTemplate(docauto::TemplateBuilder().paragraph("Alpha for [name]").declare_macro("SetParameters"),
                      "templates/alpha.dot");
        WriteTemplate(docauto::TemplateBuilder().paragraph("Beta for [name]").declare_macro("SetParameters"),
                      "templates/Beta.dot");
        WriteTemplate(docauto::TemplateBuilder().paragraph("not a template name").declare_macro("SetParameters"),
                      "templates/notes.dotx");
        std::filesystem::create_directories(Path("templates/folder.dot"));
    }
};

// The items are shown without extension and not in byte order, in which "Beta" would come first.
// Folder() gains a trailing "/". A folder that does not exist still opens, with an empty list.
TEST_F(MergeTemplate, DialogListsTheFoldersTemplatesSorted) {
    CSelectTemplateDlg dialog(Path("templates").string(), m_dialogs);
    ASSERT_TRUE(dialog.OpenForScript(nullptr));
    EXPECT_EQ(dialog.ScriptItems(), (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_EQ(dialog.Folder(), Path("templates").string() + "/");
    dialog.CloseAfterScript();

    CSelectTemplateDlg missing(Path("no-such-folder").string(), m_dialogs);
    ASSERT_TRUE(missing.OpenForScript(nullptr));
    EXPECT_TRUE(missing.ScriptItems().empty());
    missing.CloseAfterScript();
}

// Each answer is tried through both merges.
TEST_F(MergeTemplate, AnswersDecideTheTemplate) {
    struct Case {
        const char* name;
        std::string folder;
        std::optional<Answer> answer;
        int32_t result;
        const char* body;  // "" when no letter
    } cases[] = {
        {"ok, folder without /", Path("templates").string(), Answer{"Select Template", "Beta", Answer::Action::Ok},
         cvnword::kMergeDone, "Beta for Ann\r"},
        {"ok, folder with /", Path("templates").string() + "/", Answer{"Select Template", "Beta", Answer::Action::Ok},
         cvnword::kMergeDone, "Beta for Ann\r"},
        {"double click", Path("templates").string(), Answer{"Select Template", "alpha", Answer::Action::DoubleClick},
         cvnword::kMergeDone, "Alpha for Ann\r"},
        {"cancel", Path("templates").string(), Answer{"Select Template", "alpha", Answer::Action::Cancel},
         cvnword::kMergeCancelled, ""},
        {"ok without a selection", Path("templates").string(), Answer{"Select Template", "", Answer::Action::Ok},
         cvnword::kMergeCancelled, ""},
        {"nobody answers", Path("templates").string(), std::nullopt, cvnword::kMergeCancelled, ""},
    };
    for (const Case& c : cases) {
        for (Method method : {Method::Ado, Method::Odbc}) {
            SCOPED_TRACE(std::string(c.name) + " through " + MethodName(method));
            // Dialog records, opener, letters and log are reset for each call, so each check sees
            // only that call.
            m_dialogs.Clear();
            m_opener.opened.clear();
            std::filesystem::remove_all(Path("letters"));
            std::filesystem::remove(Path("cvnword.log"));
            // "nobody answers" queues nothing, and the merge must still end cancelled.
            if (c.answer) m_dialogs.QueueDialogAnswer(*c.answer);
            EXPECT_EQ(Merge(method, c.folder), c.result) << LogText();
            if (*c.body) {
                EXPECT_EQ(OpenedLetter().main, c.body);
                // The template is deduced from the body's first word. The log must name that file
                // with the folder joined by a single "/", even when the folder passed in already
                // ended with "/".
                const std::string chosen = std::string(c.body).rfind("Beta", 0) == 0 ? "Beta" : "alpha";
                EXPECT_NE(LogText().find("Make new doc by template" + Path("templates").string() + "/" + chosen + ".dot\r"),
                          std::string::npos) << LogText();
            } else {
                EXPECT_TRUE(LettersWritten().empty());
            }
            // OK with nothing selected: the first record is the dialog's own message box, and the
            // merge still ends cancelled.
            if (std::string(c.name) == "ok without a selection") {
                const auto records = m_dialogs.Records();
                ASSERT_FALSE(records.empty());
                EXPECT_EQ(records[0].kind, ui::ScriptedDialogService::Record::Kind::MessageBox);
                EXPECT_EQ(records[0].text, "Please select a template.");
                EXPECT_EQ(records[0].caption, "Select Template");
                EXPECT_EQ(records[0].flags, unsigned(ui::MB_OK | ui::MB_ICONEXCLAMATION));
            }
        }
    }
}

// A file named is used without asking, whatever its extension.
TEST_F(MergeTemplate, NamedFileOpensNoDialog) {
    // notes.dotx would never be listed by the dialog, yet it is merged when named directly.
    EXPECT_EQ(Merge(Method::Odbc, Path("templates/notes.dotx").string()), cvnword::kMergeDone);
    EXPECT_EQ(OpenedLetter().main, "not a template name\r");
    EXPECT_TRUE(m_dialogs.Records().empty()) << m_dialogs.Transcript();
}

TEST_F(MergeTemplate, PersonsDoubleClickChoosesInTheRealDialog) {
    CSelectTemplateDlg dialog(Path("templates").string(), m_dialogs);
    ASSERT_TRUE(dialog.OpenForScript(nullptr));
    dialog.show();
    auto* tree = dialog.findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    // Row 1 is "Beta", because the list puts "alpha" first.
    const QRect row = tree->visualItemRect(tree->topLevelItem(1));
    // A single click selects the row first, as a person would, before the double click ends the
    // dialog with IDOK.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.EndCode(), ui::IDOK);
    EXPECT_EQ(dialog.ChosenName(), "Beta");
    dialog.CloseAfterScript();
}

// The member table serves the merges under their ids with the six texts, answering a long.
TEST_F(MergeTemplate, DispatchCallsTheMerges) {
    using automation::Variant;
    // The six texts in the order both merges take them: templates, document, data source name,
    // update statement, user, password.
    const std::vector<Variant> args = {Variant(Path("templates/alpha.dot").string()), Variant("doc"), Variant(m_source.dsn),
                                       Variant("upd"), Variant(""), Variant("")};
    EXPECT_EQ(m_control->call("MakeNewDocODBC", args), Variant(int32_t{0}));
    EXPECT_EQ(m_control->call("MakeNewDoc", args), Variant(int32_t{0}));
    // Each call writes its own letter, so two files must exist.
    EXPECT_EQ(LettersWritten().size(), 2u);
}

}  // namespace
}  // namespace merge_test
