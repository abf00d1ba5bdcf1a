// The library in corvhost as a host screen drives it: a property set saved from one control is
// loaded into a control whose window is already shown, and the edits show it and take keys
// on it; and the dates follow the environment's locale for dates when the host sets none.
#include <QProcessEnvironment>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvhost_library_test.h"

namespace {

// The results and errors a script printed, without its event lines.
std::vector<std::string> Results(const std::string& out) {
    std::vector<std::string> kept;
    for (const std::string& line : Lines(out)) {
        if (line.rfind("= ", 0) == 0 || line.rfind("error", 0) == 0 || line.rfind("focus ", 0) == 0)
            kept.push_back(line);
    }
    return kept;
}

class DateInHost : public CorvhostLibraryTest {
protected:
    DateInHost() : CorvhostLibraryTest(OVDATE_LIBRARY) {}

    // Saves the two sets the tests load: one date in a custom format, and a left-aligned range
    // with check boxes.
    void SaveSets() {
        const HostRun r = Script(
            "clock #2026-03-07 10:30:00#\n"
            "locale en_US\n"
            "ambient UserMode false\n"
            "create OVDATE.ovDateCtrl.1\n"
            "set StartDate #2006-12-31#\n"
            "set CustomFormat \"dd.MM.yyyy\"\n"
            "set Format 2\n"
            "save " + Path("single.txt") + "\n"
            "create OVDATE.ovDateCtrl.1\n"
            "set ControlType 2\n"
            "set CheckBox true\n"
            "set Align 0\n"
            "set StartDate #2026-03-01#\n"
            "set EndDate #2026-03-31#\n"
            "save " + Path("range.txt") + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
};

// The text of the edit under a point: selected whole by a double click, copied with Ctrl+C.
std::string ReadText(int x, int y) {
    return "dblclick " + std::to_string(x) + " " + std::to_string(y) + "\nkey ctrl+C\nclipboard get\n";
}

TEST_F(DateInHost, ASetLoadedIntoAShownControlIsShownAndTyped) {
    SaveSets();
    const HostRun r = Script(
        "clock #2026-03-07 10:30:00#\n"
        "locale en_US\n"
        // One date in a custom format into a new control.
        "create OVDATE.ovDateCtrl.1\n"
        "resize 200 60\n"
        "load " + Path("single.txt") + "\n" + ReadText(40, 30) +
        "key \"+\"\n"
        "get StartDate\n"
        "call GetSQLDate 0\n" +
        ReadText(40, 30) +
        // A range with check boxes into a control that shows one date.
        "create OVDATE.ovDateCtrl.1\n"
        "resize 200 60\n"
        "load " + Path("range.txt") + "\n" + ReadText(60, 45) +
        "key \"+\"\n"
        "get EndDate\n"
        "call GetSQLDateRange\n"
        "click 9 10\n"  // the start edit's check box
        "get StartDate\n"
        // One date into a control that shows a range: the end edit goes.
        "ambient UserMode false\n"
        "create OVDATE.ovDateCtrl.1\n"
        "set ControlType 2\n"
        "resize 200 60\n"
        "ambient UserMode true\n"
        "load " + Path("single.txt") + "\n" + ReadText(40, 30) +
        "key Tab\n"
        "focus\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Results(r.out), (std::vector<std::string>{
                                  "= \"31.12.2006\"",
                                  "= #2007-01-01#",
                                  "= \"'1/1/2007'\"",
                                  "= \"01.01.2007\"",
                                  "= \"3/31/26\"",
                                  "= #2026-04-01#",
                                  "= \"BETWEEN '3/1/2026' AND '4/1/2026'\"",
                                  "= null",
                                  "= \"31.12.2006\"",
                                  "focus CovDateCtrlWnd > CDateEdit > CCalendarButton > ui::Button::Face",
                              }))
        << r.out;
}

TEST_F(DateInHost, DatesFollowLcAllThenLcTimeThenLang) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> env;
        const char* text;
    };
    const Case cases[] = {
        {"LC_TIME over LANG=C", {{"LANG", "C.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}}, "07.03.26"},
        {"LC_ALL over LC_TIME", {{"LANG", "C.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}}, "07/03/2026"},
        {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, "07.03.26"},
        {"C alone is US English", {{"LANG", "C"}}, "3/7/26"},
    };
    std::ofstream(m_dir.filePath("script.txt").toStdString()) << "create OVDATE.ovDateCtrl.1\n"
                                                                  "resize 200 30\n"
                                                                  "set StartDate #2026-03-07#\n" +
                                                                      ReadText(40, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG", "LANGUAGE", "LC_MESSAGES", "LC_NUMERIC"}) env.remove(name);
        for (const auto& [name, value] : c.env) env.insert(name, value);
        const HostRun r = RunCorvhost(QString::fromUtf8(CORVHOST_PATH),
                                      {"--registry", m_registry, m_dir.filePath("script.txt")}, m_dir.path(), env);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Results(r.out), std::vector<std::string>{"= \"" + std::string(c.text) + "\""}) << r.out;
    }
}

}  // namespace
