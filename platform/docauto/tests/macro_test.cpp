// Macros: a declared macro leaves its arguments as document variables, never a password.
#include "support.h"

namespace docauto::test {
namespace {

namespace fs = std::filesystem;

class MacroTest : public DocautoTest {};

TEST_F(MacroTest, DeclaredMacroStoresItsArgumentsWithoutPasswords) {
    fs::path dot = write_template(TemplateBuilder().paragraph("x").declare_macro("SetParameters"));
    Application app(options());
    Document doc = app.documents().add(dot);

    std::vector<MacroArgument> args = {
        MacroArgument("Provider=MSDASQL.1;Persist Security Info=False;Data Source=main;User ID=ann;Password=s3cret"),
        MacroArgument("UPDATE tzo_document SET title = 'a;b' WHERE id = 1"),
        MacroArgument("C:\\docs\\letter.doc"),
        MacroArgument(4711L),
        MacroArgument(),
        MacroArgument::secret("DSN=main;UID=ann;PWD={pa;ss}};word};APP=Corvane;"),
        MacroArgument::secret("plain secret"),
    };
    app.run("setparameters", args);  // names match without regard to case

    std::vector<std::pair<std::string, std::optional<std::string>>> expected = {
        {"SetParameters.Arg1", "Provider=MSDASQL.1;Persist Security Info=False;Data Source=main;User ID=ann;Password="},
        {"SetParameters.Arg2", "UPDATE tzo_document SET title = 'a;b' WHERE id = 1"},
        {"SetParameters.Arg3", "C:\\docs\\letter.doc"},
        {"SetParameters.Arg4", "4711"},
        {"SetParameters.Arg5", std::nullopt},
        {"SetParameters.Arg6", "DSN=main;UID=ann;PWD=;APP=Corvane;"},
        {"SetParameters.Arg7", std::nullopt},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(doc.variable(name), value) << name;

    fs::path out = path("out.docx");
    doc.save_as(out);
    std::string settings = read_entry(out, "word/settings.xml");
    EXPECT_EQ(settings.find("s3cret"), std::string::npos);
    EXPECT_EQ(settings.find("pa;ss"), std::string::npos);
    EXPECT_EQ(settings.find("plain secret"), std::string::npos);
    // a real word processor reads them back from the letter
    Document back = app.documents().open(out);
    EXPECT_EQ(back.variable("SetParameters.Arg4"), "4711");

    // a second run replaces the first one's arguments
    doc.activate();
    app.run("SetParameters", {MacroArgument("only")});
    EXPECT_EQ(doc.variable("SetParameters.Arg1"), "only");
    EXPECT_EQ(doc.variable("SetParameters.Arg2"), std::nullopt);
}

// Readers split a connection text differently (ODBC reads braces, the data-access objects
// quotes, some drivers neither): a value is emptied as far as any of them takes it as a
// password, so a quote or brace left open before it does not hide the password from the mask.
TEST_F(MacroTest, APasswordIsEmptiedHoweverAReaderSplitsTheText) {
    fs::path dot = write_template(TemplateBuilder().paragraph("x").declare_macro("SetParameters"));
    Application app(options());
    Document doc = app.documents().add(dot);
    const struct {
        const char* argument;
        const char* stored;
    } cases[] = {
        {"DSN='sru;APP=NIVOR TreeView Control;UID=p;PWD={ s3cret{};", "DSN='sru;APP=NIVOR TreeView Control;UID=p;PWD=;"},
        {"Data Source={;User ID=u;Password=s3cret", "Data Source={;User ID=u;Password="},
        {"Data Source=\"x;Password=s3cret\";User ID=u", "Data Source=\"x;Password=;User ID=u"},
        {"UID=u;PWD={s3;cret}", "UID=u;PWD="},
        {"User ID=u;Password='s3''cr;et'", "User ID=u;Password="},
        {"User ID=u;\r\nPassword = s3cret ;APP=x", "User ID=u;\r\nPassword =;APP=x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        app.run("SetParameters", {MacroArgument::secret(c.argument)});
        EXPECT_EQ(doc.variable("SetParameters.Arg1"), c.stored);
    }
}

TEST_F(MacroTest, UndeclaredMacroFailsAsTheWordProcessorDoes) {
    struct Case {
        std::string name;
        TemplateBuilder builder;
        std::string macro;
    };
    std::vector<Case> cases;
    cases.push_back({"none.dot", TemplateBuilder().paragraph("x"), "SetParameters"});
    cases.push_back({"other.dot", TemplateBuilder().paragraph("x").declare_macro("Other"), "SetParameters"});
    cases.push_back({"prefix.dot", TemplateBuilder().paragraph("x").declare_macro("SetParametersOld"), "SetParameters"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application app(options());
        Document doc = app.documents().add(write_template(c.builder, c.name));
        try {
            app.run(c.macro, {MacroArgument("a")});
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.is(ErrorNumber::MacroNotFound));
            EXPECT_EQ(e.description(), "Unable to run the specified macro");
        }
        EXPECT_EQ(doc.variable(c.macro + ".Arg1"), std::nullopt);
    }
    Application empty(options());
    EXPECT_THROW(empty.run("SetParameters"), AutomationError);
}

}  // namespace
}  // namespace docauto::test
