// corvhost as a person or a test uses it: a real process, a registry file of its own, the
// test control library, scripts in, printed results out.
#include <fstream>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "corvhost_run.h"

namespace {

using Lines = std::vector<std::string>;

// Each test gets a fresh temporary directory with its own registry file, and the test control
// library is registered there before the test body runs. Every run of the host is pointed at that
// registry with --registry, so no registration leaks between tests.
class Corvhost : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is kept in a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvhost_XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        registry_ = (dir_ / "registry.ini").string();
        const CorvhostRun registered =
            run_corvhost({"--registry", registry_, "--register", TEST_CONTROL_LIBRARY}, "", dir_);
        // A fatal assertion in SetUp skips the test body, so a failed registration shows its
        // standard error once instead of causing a cascade of later create and describe errors.
        ASSERT_EQ(registered.status, 0) << registered.err;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes the text to script.txt and passes its path as the only argument after the registry,
    // so the host reads its commands from that file instead of standard input; each call
    // overwrites the previous script.
    CorvhostRun script(const std::string& text) {
        const auto path = dir_ / "script.txt";
        std::ofstream(path) << text;
        return run_corvhost({"--registry", registry_, path.string()}, "", dir_);
    }

    std::filesystem::path dir_;
    std::string registry_;
};

TEST_F(Corvhost, DescribesTheDispatchInterfaceOfARegisteredClass) {
    // The ProgID is asked for in lower case and still found, while the header line below prints it
    // in its registered case.
    const CorvhostRun run = run_corvhost({"--registry", registry_, "--describe", "corvane.testcontrol.1"}, "", dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    const Lines lines = run.lines();
    // At least four lines must exist before the first three are indexed directly below.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "class Corvane.TestControl.1 {3F2A1C4E-0B7D-4E59-9A61-5D2C8E7F1A03} \"Corvane Test Control\"");
    // Apart from the header, library and interface lines, members may come in any order, so they
    // are looked up anywhere in the output.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // The test control registers no records beside its library.
    EXPECT_EQ(lines[1], "  library " + std::filesystem::absolute(TEST_CONTROL_LIBRARY).string());
    EXPECT_EQ(lines[2], "interface _DTestControl");
    EXPECT_TRUE(has("  property 1 Caption: BSTR bindable requestedit"));
    EXPECT_TRUE(has("  property 7 ClickCount: I4 readonly \"property ClickCount\""));
    EXPECT_TRUE(has("  method 23 SetData(I4 index, BSTR text): I4"));
    EXPECT_TRUE(has("  method 24 Fail(I4 number, BSTR text)"));
    EXPECT_TRUE(has("events _DTestControlEvents"));
    EXPECT_TRUE(has("  event 2 KeyPressed(I2* KeyCode, I2 Shift)"));

    // Unregistering through the same registry file undoes SetUp's registration, so the describe
    // that follows no longer finds the class.
    ASSERT_EQ(run_corvhost({"--registry", registry_, "--unregister", TEST_CONTROL_LIBRARY}, "", dir_).status, 0);
    const CorvhostRun gone = run_corvhost({"--registry", registry_, "--describe", "Corvane.TestControl.1"}, "", dir_);
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("error 429"), std::string::npos) << gone.err;
}

TEST_F(Corvhost, PrintsResultsAndAutomationErrors) {
    // Each command's outcome is one printed line: values as "= ..." with strings re-quoted and
    // their quotes and backslashes escaped, automation errors as "error N: text", and events as
    // they fire. A set that succeeds prints nothing, and "get caption" in lower case reads
    // Caption, so names match regardless of case. Nothing after quit runs, so "echo never" prints
    // nothing.
    const CorvhostRun run = script(R"(# properties, methods and their errors
create Corvane.TestControl.1
get Caption
set Caption "Say \"hi\" to C:\temp"
get caption
set Small 70000
set ClickCount 3
get Colour
call Add 2 "40"
call Add 1
call Fail 1001 "no paper"
set When #2026-03-07#
get When
set DesignOnly 1
ambient UserMode false
set DesignOnly 1
get DesignOnly
call Edit "typed"
echo done
quit
echo never
)");
    // Errors raised by the control are results of the script, not faults in it, so the exit status
    // stays 0.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The second "set DesignOnly 1" succeeds only after UserMode has been made false, which first
    // fires AmbientChanged. "call Edit" prints the request-edit and changed notices for Caption
    // before its own result.
    EXPECT_EQ(run.lines(), (Lines{
                               "event Resized(200)",
                               "= \"Test\"",
                               "= \"Say \\\"hi\\\" to C:\\\\temp\"",
                               "error 6: Overflow",
                               "error 383: Property is read-only",
                               "error 438: Object doesn't support this property or method",
                               "= 42",
                               "error 450: Wrong number of arguments or invalid property assignment",
                               "error 1001: no paper",
                               "= #2026-03-07#",
                               "error 380: DesignOnly property can be used only in design time!",
                               "event AmbientChanged(-709)",
                               "= 1",
                               "request-edit Caption",
                               "changed Caption",
                               "= true",
                               "done",
                           }));
}

// Several handlers for one event run in the order they were given, and each handler's call prints
// its own result. "on EVENT off" drops every handler, so the second RequestData returns an empty
// text.
TEST_F(Corvhost, AnswersEventsWithCallsAndByReferenceArguments) {
    const CorvhostRun run = script(R"(create Corvane.TestControl.1
on DataRequest do call SetData 0 "select * from tzo_cabinet"
on DataRequest do call SetData 1 "where cabinet_id > 100"
call RequestData
on DataRequest off
call RequestData
click 20 10
on KeyPressed do setarg KeyCode 0
key "no"
on KeyPressed off
on KeyPressed do setarg Shift 1
key "ok"
get Text
)");
    // Answering KeyCode with 0 keeps the keys of "no" out of Text, leaving only "ok". Shift is
    // passed by value, so setting it is reported for each key under the handler's own script line,
    // and the keys still arrive.
    EXPECT_EQ(run.status, 1);  // the handler that tried to answer Shift is a script fault
    EXPECT_EQ(run.lines(), (Lines{
                               "event Resized(200)",
                               "event DataRequest()",
                               "= 0",
                               "= 0",
                               "= \"select * from tzo_cabinet|where cabinet_id > 100\"",
                               "event DataRequest()",
                               "= \"\"",
                               "event KeyPressed(78, 0)",
                               "event KeyPressed(79, 0)",
                               "event KeyPressed(79, 0)",
                               "error: line 11: Shift is not answered by reference",
                               "event KeyPressed(75, 0)",
                               "error: line 11: Shift is not answered by reference",
                               "= \"ok\"",
                           }));
}

// In the expected lines the left button prints as 1, right as 2 and middle as 4. A double click
// yields two Clicked events, and a mousedown followed by a mouseup makes one click, so ClickCount
// reaches 5.
TEST_F(Corvhost, SendsMouseInputToTheControlsWindow) {
    const CorvhostRun run = script(R"(create Corvane.TestControl.1
click 50 60
click 10 70 right ctrl
dblclick 30 40
mousedown 5 90 middle
mouseup 5 90 middle
get ClickCount
)");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.lines(), (Lines{
                               "event Resized(200)",
                               "event Clicked(50, 60, 1)",
                               "event Clicked(10, 70, 2)",
                               "event Clicked(30, 40, 1)",
                               "event Clicked(30, 40, 1)",
                               "event Clicked(5, 90, 4)",
                               "= 5",
                           }));
}

TEST_F(Corvhost, SnapshotsShowTheWindowAtItsSize) {
    const std::string png = (dir_ / "shot.png").string();
    // The ambient colour is set before create, so the control starts with it, and the snapshot
    // takes the size given by resize.
    const CorvhostRun run = script("ambient BackColor 0x0000FF\ncreate Corvane.TestControl.1\n"
                                   "resize 240 130\nsnapshot " + png + "\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const QImage shot(QString::fromStdString(png));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(240, 130));
    // The control paints its area in the ambient back colour (an OLE colour: 0x0000FF is red).
    EXPECT_EQ(shot.pixelColor(200, 110), QColor(255, 0, 0));
}

// A menu answered with its picture and a submenu opened in it: the submenu's items are printed,
// and the picture shows the owner-drawn entry highlighted with its arrow and the submenu beside
// it, the hovered command highlighted; the command is chosen from the submenu.
TEST_F(Corvhost, AMenuPictureShowsAnOpenSubmenu) {
    const std::string png = (dir_ / "menu.png").string();
    // The first answer opens the submenu "More", hovers item 6, saves a picture and picks item 6.
    // The second answer cancels and names a submenu this menu lacks.
    const CorvhostRun run = script("create Corvane.TestControl.1\n"
                                   "answer-menu 6 picture " + png + " open \"More\" hover 6\n"
                                   "call ShowMenu 10 10\n"
                                   "answer-menu cancel open \"Less\"\n"
                                   "call ShowMenu 10 10\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const Lines lines = run.lines();
    ASSERT_GE(lines.size(), 8u) << run.out;
    const QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(Lines(lines.begin() + 1, lines.begin() + 8),
              (Lines{"menu 2 items", "  item 3 \"&Open\"", "  submenu \"&More\"", "menu open 2 items",
                     "    item 5 \"Inner\"", "    item 6 \"Deep\"",
                     "menu picture " + png + " " + std::to_string(picture.width()) + "x" +
                         std::to_string(picture.height())}));
    EXPECT_EQ(lines[8], "menu -> 6");
    EXPECT_EQ(lines[9], "= 6");
    // The second menu has no submenu "Less": told, and the menu is answered all the same.
    EXPECT_NE(run.out.find("error: the menu has no submenu \"Less\"\nmenu -> cancel\n= 0"), std::string::npos)
        << run.out;

    // The menu: 60 pixels of owner drawing (and room for a check mark) in a 3-pixel frame; the
    // entry "&More" (second row) selected, red, with the arrow in the highlight's text colour
    // inside its row.
    const int row = 3 + 16 + 8;
    // 3 + 16 + 8 = 27 falls in the middle of the second 16-pixel row inside the frame, where the
    // selected entry is drawn.
    int last_red = 0;
    for (int x = 3; x < picture.width(); ++x)
        if (picture.pixelColor(x, row) == QColor(255, 0, 0)) last_red = x;
    // The highlight must reach at least x = 62, the last of the 60 owner-drawn pixels after the
    // frame; white pixels before it are counted as the arrow.
    EXPECT_GE(last_red, 3 + 60 - 1);
    int arrow = 0;
    for (int x = 3; x < last_red; ++x) arrow += picture.pixelColor(x, row) == QColor(255, 255, 255);
    EXPECT_GT(arrow, 0) << "no arrow on the submenu entry";
    EXPECT_EQ(picture.pixelColor(3 + 2, 3 + 8), QColor(10, 200, 30));  // "&Open", not selected
    // Beside it the submenu, wider than the menu's frame, its rows drawn plainly.
    EXPECT_GT(picture.width(), 2 * 3 + 60 + 20);
}

TEST_F(Corvhost, RunsStandardInputAndKeepsPersistedProperties) {
    const std::string props = (dir_ / "control.props").string();
    // With no script path the host reads its commands from standard input, and the last line needs
    // no newline. The second create replaces the control, so Caption is back to its default until
    // load restores it along with Count. The invisible control prints no Resized event, Swap's
    // by-reference arguments print as "out" lines after its empty result, and HasSite returns
    // true.
    const CorvhostRun run = run_corvhost(
        {"--registry", registry_},
        "create Corvane.TestControl.1\nset Caption \"kept\"\nset Count 12\nsave " + props +
            "\ncreate Corvane.TestControl.1\nget Caption\nload " + props +
            "\nget Caption\nget Count\ncreate Corvane.TestInvisible.1\ncall Swap 1 \"two\"\ncall HasSite",
        dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.lines(), (Lines{
                               "event Resized(200)",
                               "event Resized(200)",
                               "= \"Test\"",
                               "= \"kept\"",
                               "= 12",
                               "= empty",
                               "out a = \"two\"",
                               "out b = 1",
                               "= true",
                           }));
}

TEST_F(Corvhost, AnswersTheControlsDialogsSoNoneBlocks) {
    // answer-messagebox queues a single answer: the first Ask gets 7, and the second finds nothing
    // queued and is answered 1. answer-file likewise serves one save-file dialog; the next dialog
    // is cancelled and its call returns an empty string.
    const CorvhostRun run = script(R"(create Corvane.TestControl.1
answer-messagebox 7
call Ask "Delete the selected documents?" 4
call Ask "Nothing queued: the default button" 1
answer-file "/tmp/list.txt"
call PickFile "list.txt"
call PickFile "again.txt"
)");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.lines(), (Lines{
                               "event Resized(200)",
                               "messagebox \"Delete the selected documents?\" \"Corvane.TestControl.1\" 4 -> 7",
                               "= 7",
                               "messagebox \"Nothing queued: the default button\" \"Corvane.TestControl.1\" 1 -> 1",
                               "= 1",
                               "save-file \"\" \"list.txt\" -> \"/tmp/list.txt\"",
                               "= \"/tmp/list.txt\"",
                               "save-file \"\" \"again.txt\" -> cancel",
                               "= \"\"",
                           }));
}

TEST_F(Corvhost, ReportsScriptFaultsWithTheirLines) {
    // Each script fault prints "error: line N: ..." and the script carries on with the next line.
    // A create that fails prints an automation error with no line number, which is matched by
    // prefix because more text may follow it.
    const CorvhostRun run = script("get Caption\ncreate Corvane.Nothing.1\nfrobnicate\n"
                                   "create Corvane.TestControl.1\nset Caption \"open\nclick 1\nwait x\n");
    EXPECT_EQ(run.status, 1);
    const Lines lines = run.lines();
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[0], "error: line 1: no control: create one first");
    EXPECT_EQ(lines[1].rfind("error 429: ActiveX component can't create object (Corvane.Nothing.1)", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "error: line 3: unknown command: frobnicate");
    EXPECT_EQ(lines[3], "event Resized(200)");
    EXPECT_EQ(lines[4].rfind("error: line 5: unterminated quote", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "error: line 6: expected X Y");
    EXPECT_EQ(lines[6], "error: line 7: not a number: x");

    // A script file that cannot be read and an unknown option both end with status 2, kept apart
    // from the 1 given for script faults.
    EXPECT_EQ(run_corvhost({"--registry", registry_, (dir_ / "missing.txt").string()}, "", dir_).status, 2);
    EXPECT_EQ(run_corvhost({"--frobnicate"}, "", dir_).status, 2);
}

}  // namespace

namespace {

// Every verb whose words do not fit says how it is used, and a fault names its line. The
// target's pop-up is looked for before press counts its words.
TEST_F(Corvhost, SaysHowEachVerbIsUsedWhenItsWordsDoNotFit) {
    // Each bad line is paired with the message it must give; every case yields exactly one error
    // line, so each expected line number comes from the case's position in the table.
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"create", "usage: create PROGID"},
        {"set Caption", "usage: set NAME VALUE"},
        {"get", "usage: get NAME"},
        {"call", "usage: call METHOD [ARGS...]"},
        {"on Click", "usage: on EVENT do COMMAND | on EVENT off"},
        {"on Click then get Caption", "usage: on EVENT do COMMAND | on EVENT off"},
        {"setarg KeyCode", "usage: setarg NAME VALUE (inside an event handler)"},
        {"setarg KeyCode 1", "setarg outside an event handler"},
        {"ambient UserMode", "usage: ambient UserMode BOOL | BackColor COLOR | Font NAME [SIZE]"},
        {"click 1", "expected X Y"},
        {"drag 1 2 3", "usage: drag X1 Y1 X2 Y2"},
        {"drop 1 2", "usage: drop X Y FILE..."},
        {"key", "usage: key NAME|\"TEXT\""},
        {"resize 10", "usage: resize W H"},
        {"resize 10 0", "the size must be positive"},
        {"wait", "usage: wait MS"},
        {"snapshot", "usage: snapshot FILE.png"},
        {"answer-messagebox", "usage: answer-messagebox N"},
        {"answer-file", "usage: answer-file PATH|cancel"},
        {"answer-color", "usage: answer-color COLOR|cancel"},
        {"answer-dialog \"A\" \"B\"", "usage: answer-dialog \"CAPTION\" \"ITEM\" ok|cancel|dblclick [field ID \"TEXT\"]..."},
        {"answer-dialog \"A\" \"B\" ok field 1", "usage: answer-dialog \"CAPTION\" \"ITEM\" ok|cancel|dblclick [field ID \"TEXT\"]..."},
        {"answer-dialog \"A\" \"B\" ok box 1 \"x\"", "usage: answer-dialog \"CAPTION\" \"ITEM\" ok|cancel|dblclick [field ID \"TEXT\"]..."},
        {"answer-dialog \"A\" \"B\" maybe", "answer-dialog takes ok, cancel or dblclick"},
        {"answer-menu", "usage: answer-menu ID|cancel|key C [picture FILE.png] [hover ID] [open \"SUBMENU\"]"},
        {"answer-menu key", "usage: answer-menu ID|cancel|key C [picture FILE.png] [hover ID] [open \"SUBMENU\"]"},
        {"answer-menu 5 picture", "usage: answer-menu ID|cancel|key C [picture FILE.png] [hover ID] [open \"SUBMENU\"]"},
        {"save", "usage: save FILE"},
        {"load a b", "usage: load FILE"},
        {"clock", "usage: clock #YYYY-MM-DD [HH:MM:SS]#|system"},
        {"locale", "usage: locale NAME (de_DE, en_US, C ...)"},
        {"proppage", "usage: proppage open|apply|close | proppage click|dblclick X Y [ctrl] [shift] | proppage key NAME | "
                     "proppage snapshot FILE.png"},
        {"proppage open now", "usage: proppage open|apply|close | proppage click|dblclick X Y [ctrl] [shift] | "
                              "proppage key NAME | proppage snapshot FILE.png"},
        {"proppage apply", "no property page open: proppage open first"},
        {"render a.png 1", "usage: render FILE.png W H"},
        {"clipboard", "usage: clipboard set \"TEXT\" | clipboard get"},
        {"clipboard set", "usage: clipboard set \"TEXT\""},
        {"clipboard put", "clipboard takes set or get"},
        {"refuse-edit", "usage: refuse-edit NAME|off"},
        {"target", "usage: target control|popup|page"},
        {"target window", "target takes control, popup or page"},
        {"snapshot-popup", "usage: snapshot-popup FILE.png"},
        {"press", "usage: press ID|\"CAPTION\""},
        {"check 1", "usage: check ID|\"CAPTION\" 0|1"},
        {"select 1", "usage: select ID|\"CAPTION\" \"ITEM\""},
        {"describe", "no control: create one first"},
        {"activate", "no object: insert one first"},
        {"Frobnicate now", "unknown command: frobnicate"},
    };
    std::string text;
    Lines expected;
    for (const auto& c : cases) {
        text += std::string(c.line) + "\n";
        expected.push_back("error: line " + std::to_string(expected.size() + 1) + ": " + c.says);
    }
    // With the pop-up as the target and none open, press names the missing pop-up first.
    const size_t line = expected.size() + 1;
    // "target popup" prints nothing, so press fails on the next line. release and "target control"
    // print nothing here, focus prints "focus none", echo keeps the double space, and nothing
    // after quit runs.
    text += "target popup\npress\ntarget control\nrelease\nfocus\necho all  said\nquit\nget Caption\n";
    expected.push_back("error: line " + std::to_string(line + 1) + ": the control has no pop-up open");
    expected.push_back("focus none");
    expected.push_back("all  said");
    const CorvhostRun run = script(text);
    // quit ends the run but keeps the status 1 earned by the faults above.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.lines(), expected);
}

TEST_F(Corvhost, SetsTheLocaleAndTheClockOrSaysWhyNot) {
    // An accepted locale echoes its name, while an accepted clock prints nothing; "clock 42" is
    // neither a #date# nor system.
    const CorvhostRun run = script(
        "locale de_DE\n"
        "locale C\n"
        "locale xx_nowhere\n"
        "clock #2026-03-07 10:30:00#\n"
        "clock 42\n"
        "clock system\n");
    EXPECT_EQ(run.status, 1);  // two faults of the script
    EXPECT_EQ(run.lines(), (Lines{"locale de_DE", "locale C", "error: line 3: unknown locale: xx_nowhere",
                                  "error: line 5: clock takes a #date# or system"}));
}

}  // namespace
