// What the shell does to its children when properties change and methods run. The segmented
// edits and the drop button are built on top of this shell; here recording links stand in for
// them (named as fakes) so that the shell's side of the contract is checked on its own.
#include <string>
#include <vector>

#include "automation/error.h"
#include "control_fixture.h"

using automation::Variant;

namespace {

// Collects the calls the fakes log, in order. Take joins them with single spaces and clears the
// list, so each expectation sees only the calls since the previous Take. For example,
// {"start.text", "start.select(2)"} becomes "start.text start.select(2)", and an empty list gives
// "".
struct Journal {
    std::vector<std::string> calls;
    std::string Take() {
        std::string text;
        for (const auto& c : calls) text += (text.empty() ? "" : " ") + c;
        calls.clear();
        return text;
    }
};

class FakeRecordingEdit : public CDateEditLink {
public:
    FakeRecordingEdit(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    // What HasWindow answers. DestroyWindow sets it false, so later property changes pass this
    // edit by; the last cases of PropertyChangesReachTheChildrenThatHaveWindows rely on that.
    bool window = true;
    bool commitAccepted = true;
    int segment = 2;
    std::int32_t kind = 0;
    // Starts as "held", so the Format case shows the shell passing on the picture it reads back
    // through GetCustomPicture: "format(1,held)".
    std::string picture = "held";

    bool HasWindow() const override { return window; }
    void DestroyWindow() override { Log("destroy"); window = false; }
    void SetFormat(std::int32_t k, const std::string& p) override {
        kind = k;
        picture = p;
        Log("format(" + std::to_string(k) + "," + p + ")");
    }
    std::int32_t GetFormatKind() const override { return kind; }
    const std::string& GetCustomPicture() const override { return picture; }
    // The cast cuts the value to whole days in the log, so 46000.0 is logged as "date(46000)" and
    // any time of day is dropped.
    void SetDate(double value) override { Log("date(" + std::to_string(static_cast<long long>(value)) + ")"); }
    void UpdateText() override { Log("text"); }
    int GetCurrentSegment() const override { return segment; }
    void SelectSegment(int index) override { Log("select(" + std::to_string(index) + ")"); }
    // Answers with commitAccepted, so each Validate case can choose per edit whether its commit
    // succeeds.
    bool CommitSegment() override { Log("commit"); return commitAccepted; }
    void ShowCheckBox(bool show) override { Log(show ? "checkbox(on)" : "checkbox(off)"); }
    void EnableWindow(bool enable) override { Log(enable ? "enable" : "disable"); }
    void RedrawNow() override { Log("redraw"); }

private:
    // Entries read as name, a dot, then the call, for example "end.commit", which is the form the
    // expected strings use.
    void Log(const std::string& what) { m_journal.calls.push_back(m_name + "." + what); }
    Journal& m_journal;
    std::string m_name;
};

class FakeRecordingButton : public CCalendarButtonLink {
public:
    explicit FakeRecordingButton(Journal& journal) : m_journal(journal) {}
    bool window = true;
    bool HasWindow() const override { return window; }
    void DestroyWindow() override { m_journal.calls.push_back("button.destroy"); window = false; }
    void EnableWindow(bool enable) override { m_journal.calls.push_back(enable ? "button.enable" : "button.disable"); }
    void OnClicked() override { m_journal.calls.push_back("button.clicked"); }

private:
    Journal& m_journal;
};

// Attaches two recording edits and a recording button. The raw pointers are taken before the
// unique_ptrs move into the control, so tests can still flip the fakes' flags afterwards.
class ShellChildren : public ControlFixture {
protected:
    ShellChildren() {
        auto start = std::make_unique<FakeRecordingEdit>(m_journal, "start");
        auto end = std::make_unique<FakeRecordingEdit>(m_journal, "end");
        m_start = start.get();
        m_end = end.get();
        Ctl().AttachEdits(std::move(start), std::move(end));
        auto button = std::make_unique<FakeRecordingButton>(m_journal);
        m_button = button.get();
        Ctl().AttachButton(std::move(button));
    }
    Journal m_journal;
    FakeRecordingEdit* m_start = nullptr;
    FakeRecordingEdit* m_end = nullptr;
    FakeRecordingButton* m_button = nullptr;
};

// The cases run in order, and each one depends on what the earlier ones left behind. After
// CalendarButtonStyle 0 the button has no window, and after Align the start edit has none, so the
// later puts reach no child.
TEST_F(ShellChildren, PropertyChangesReachTheChildrenThatHaveWindows) {
    // Design mode, so that ControlType, CheckBox and CalendarButtonStyle, which are refused at run
    // time, are accepted here.
    m_site.userMode = false;
    m_end->window = false;
    struct Case { const char* name; Variant value; const char* calls; };
    const Case cases[] = {
        {"StartDate", Variant(automation::Date{46000.0}), "start.date(46000) start.text start.select(2)"},
        {"EndDate", Variant(automation::Date{46001.0}), ""},  // no end window: nothing to show
        {"Format", Variant(1), "start.format(1,held) start.text start.select(2)"},
        {"CustomFormat", Variant("dd/MM"), "start.format(1,dd/MM) start.text start.select(2)"},
        {"CheckBox", Variant(true), "start.checkbox(on)"},
        {"BackColor", Variant(0x00FF00), "start.redraw"},
        {"Enabled", Variant(false), "start.disable button.disable"},
        {"CalendarButtonStyle", Variant(0), "button.destroy"},
        {"ControlType", Variant(1), ""},  // the button has no window any more, nor the end edit
        {"Align", Variant(0), "start.destroy"},
        {"StartDate", Variant(""), ""},  // the start edit has no window now
    };
    // One put, then one Take, so each expected string holds only the calls that put caused.
    for (const Case& c : cases) {
        Ctl().put(c.name, c.value);
        EXPECT_EQ(m_journal.Take(), c.calls) << c.name;
    }
}

// Switching to range mode (2) destroys only the button. With the button's window restored,
// switching to single mode (1) destroys the button first, then the end edit.
TEST_F(ShellChildren, ControlTypeSingleDestroysTheEndEditAndTheButton) {
    m_site.userMode = false;
    Ctl().put("ControlType", Variant(2));
    EXPECT_EQ(m_journal.Take(), "button.destroy");
    m_button->window = true;
    Ctl().put("ControlType", Variant(1));
    EXPECT_EQ(m_journal.Take(), "button.destroy end.destroy");
}

// None of the three puts is accepted: an integer is not a date, and ControlType and CheckBox are
// design-time only while the site is in run mode. No child is touched.
TEST_F(ShellChildren, ARefusedSetLeavesTheChildrenAlone) {
    EXPECT_THROW(Ctl().put("StartDate", Variant(5)), automation::Error);
    EXPECT_THROW(Ctl().put("ControlType", Variant(2)), automation::Error);  // run time
    EXPECT_THROW(Ctl().put("CheckBox", Variant(true)), automation::Error);
    EXPECT_EQ(m_journal.Take(), "");
}

// Validate gives 1 only when every edit that has a window accepts its commit. A failing start edit
// does not stop the end edit's commit. An end edit without a window does not count, as in the case
// {true, false, true, false}, which gives 1. A start edit without a window gives 0 and commits
// nothing.
TEST_F(ShellChildren, ValidateCommitsBothEdits) {
    struct Case { bool startWindow, endWindow, startOk, endOk; int result; const char* calls; };
    const Case cases[] = {
        {true, true, true, true, 1, "start.commit end.commit"},
        {true, true, true, false, 0, "start.commit end.commit"},
        {true, true, false, true, 0, "start.commit end.commit"},  // the end edit commits all the same
        {true, false, true, false, 1, "start.commit"},
        {false, true, true, true, 0, ""},
    };
    for (const Case& c : cases) {
        m_start->window = c.startWindow;
        m_end->window = c.endWindow;
        m_start->commitAccepted = c.startOk;
        m_end->commitAccepted = c.endOk;
        // The method's result comes back as a Variant and is compared as a 4-byte integer.
        EXPECT_EQ(Ctl().call("Validate").to_i4(), c.result);
        EXPECT_EQ(m_journal.Take(), c.calls);
    }
}

// With a button attached, ShowCalendar only forwards to its OnClicked. Click stays at 0 because
// the recording button does not fire it.
TEST_F(ShellChildren, ShowCalendarIsTheButtonsClick) {
    Ctl().call("ShowCalendar");
    EXPECT_EQ(m_journal.Take(), "button.clicked");
    EXPECT_EQ(Events("Click"), 0);  // the button fires it itself
}

}  // namespace
