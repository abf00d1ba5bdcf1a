/*
 * Runs a test script against the main window inside the Qt event loop. Each line is split into
 * words, echoed with "> " and dispatched to a command that drives a widget, the fax control or the
 * in-memory fax service, or prints state to standard output. For its lifetime the Runner installs
 * printing dialogs and a member trace, makes form timers tick only on advance, and prints every
 * event of the two controls; its destructor clears the trace and restores the previous dialog
 * service. Lines are taken one per zero-delay timer, so a command that opens a modal window keeps
 * the script moving inside that window's loop. An error prints and sets exit code 1 without
 * stopping the script.
 */
#include "script_runner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTimer>

#include "automation/literal.h"
#include "automation/type_info.h"
#include "fax/fax_control.h"
#include "fax/fax_service_scripting.h"
#include "fax/print_capture.h"
#include "fax/print_capture_control.h"
#include "engine_wait.h"
#include "control_members.h"
#include "forms.h"
#include "script_form_commands.h"
#include "main_window.h"
#include "form_timer.h"
#include "modem_script_commands.h"
#include "os/profile.h"
#include "settings.h"
#include "ui/dialogs.h"

namespace faxdesk {

namespace {

void Print(const std::string& line) {
    std::cout << line << std::endl;
}

// Uses the same literal format as get and call results, so strings print quoted and escaped alike
// everywhere.
std::string Quoted(const std::string& text) { return automation::format_literal(automation::Variant(text)); }

// The scripted dialogs, each request printed.
class PrintingDialogs : public ui::ScriptedDialogService {
public:
    // The answer comes from the base service, from what answer queued; it is printed with the
    // request and returned unchanged.
    int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) override {
        const int answer = ScriptedDialogService::MessageBox(owner, text, caption, flags);
        Print("messagebox " + Quoted(text) + " " + Quoted(caption) + " " + std::to_string(flags) + " -> " +
              std::to_string(answer));
        return answer;
    }
    std::optional<std::string> GetOpenFileName(QWidget* owner, const ui::FileDialogRequest& request) override {
        auto answer = ScriptedDialogService::GetOpenFileName(owner, request);
        Print("open-file " + Quoted(request.title) + " " + Quoted(request.filter) + " -> " +
              (answer ? Quoted(*answer) : std::string("cancel")));
        return answer;
    }
};

QWidget* FindWidget(const std::string& name) { return FindControl(name); }

// Searches each top-level window in turn and returns the first match.
QAction* FindAction(const std::string& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* a = top->findChild<QAction*>(QString::fromStdString(name))) return a;
    return nullptr;
}

// Types are tried in order: a combo box gives its current text, a list joins every row with " | ",
// and any other widget falls back to its window title.
std::string TextOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        std::string out;
        for (int i = 0; i < list->count(); ++i) out += (i ? " | " : "") + list->item(i)->text().toStdString();
        return out;
    }
    return w->windowTitle().toStdString();
}

// A script word as a member value: a whole number in the I4 range as a number, else the text.
automation::Variant MemberValue(const std::string& word) {
    // "42" becomes I4 42; "42x", the empty word and "3000000000", out of range, stay text.
    // from_chars takes a leading minus but not a plus, so "+5" is text.
    std::int32_t number = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, number);
    if (!word.empty() && ec == std::errc() && p == end) return automation::Variant(number);
    return automation::Variant(word);
}

int KeyCode(const std::string& key) {
    if (key == "Enter") return Qt::Key_Return;
    if (key == "Escape") return Qt::Key_Escape;
    if (key == "Tab") return Qt::Key_Tab;
    // A single character is upper-cased for the key code, so "a" and "A" press the same key; the
    // event text keeps the character as written.
    if (key.size() == 1) return QChar(key[0]).toUpper().unicode();
    throw std::runtime_error("unknown key " + key);
}

class Runner {
public:
    Runner(FrmMain& window, const std::vector<std::string>& lines) : window_(window), lines_(lines) {
        previous_ = ui::SetDialogService(&dialogs_);
        FormTimer::UseScriptClock(true);  // the forms' timers tick only on `advance`
        // Arguments are dereferenced so by-reference values print their contents. A FaxStatus with
        // two arguments then runs the onstatus commands for the code in its second argument.
        auto printEvent = [this](const automation::MemberInfo& event, std::span<automation::Variant> args) {
            std::string text;
            for (const auto& a : args) text += (text.empty() ? "" : ", ") + automation::format_literal(a.deref());
            Print("event " + event.name + "(" + text + ")");
            if (event.name == "FaxStatus" && args.size() == 2) RunStatusCommands(args[1].to_i4());
        };
        window_.FaxMan1().connect_events(printEvent);
        window_.FmPrint1().connect_events(printEvent);
        SetMemberTrace([](const std::string& line) { Print(line); });
        // The drag command clears drag_source_, moves the mouse, and checks whether this hook set
        // it.
        window_.begin_drag = [this](QWidget* source) {
            Print("begin-drag " + source->objectName().toStdString());
            drag_source_ = source;
        };
        // Programs are printed, never started.
        window_.start_program = [](const std::vector<std::string>& args) {
            std::string text;
            for (const auto& a : args) text += (text.empty() ? "" : " ") + Quoted(a);
            Print("start " + text);
        };
    }
    ~Runner() {
        SetMemberTrace(nullptr);
        ui::SetDialogService(previous_);
    }

    int Run() {
        // The first step waits for exec to start the loop; exit_code_ is returned rather than
        // exec's result.
        QTimer::singleShot(0, [this] { Step(); });
        QApplication::exec();
        return exit_code_;
    }

private:
    void Step() {
        if (done_) return;
        // Inside a command, only a modal window's own loop runs further lines; any other nested
        // event processing leaves them for later.
        if (depth_ > 0 && !QApplication::activeModalWidget()) {
            // Retried every millisecond until the nested processing unwinds.
            QTimer::singleShot(1, [this] { Step(); });
            return;
        }
        // done_ turns every step still queued into a no-op.
        if (next_ >= lines_.size()) return Finish();
        const std::string line = lines_[next_++];
        // The next line is due already, so that a command that opens a modal window does not
        // hold the script: the window's own loop runs the lines that follow.
        QTimer::singleShot(0, [this] { Step(); });
        const auto words = SplitWords(line);
        // Blank lines and lines starting with # are skipped without an echo; the next step is
        // already queued.
        if (words.empty() || words[0][0] == '#') return;
        Print("> " + line);
        ++depth_;
        // Lowers depth_ on every way out of this step.
        struct Leave { int& d; ~Leave() { --d; } } leave{depth_};
        try {
            Command(words);
        } catch (const std::exception& e) {
            Print("error " + std::string(e.what()));
            exit_code_ = 1;
        }
    }

    // The commands of "onstatus" for this status code, each once, after the window has handled
    // the status.
    void RunStatusCommands(int status) {
        // Taken out first: an "onstatus" among them waits for the next status of its code.
        std::vector<std::vector<std::string>> due;
        // Matching entries are moved out before any runs, so an onstatus re-added by one of them
        // lands in status_commands_ for a later status, not in this pass.
        for (auto it = status_commands_.begin(); it != status_commands_.end();) {
            if (it->first == status) {
                due.push_back(std::move(it->second));
                it = status_commands_.erase(it);
            } else {
                ++it;
            }
        }
        for (const std::vector<std::string>& words : due) {
            Print("> (status " + std::to_string(status) + ") " + words[0]);
            // Inside the status's delivery: the notices queued behind it must wait, or the
            // window would show a later state than this status.
            in_status_command_ = true;
            try {
                // A failure here counts as a script error just as in Step.
                Command(words);
            } catch (const std::exception& e) {
                Print("error " + std::string(e.what()));
                exit_code_ = 1;
            }
            in_status_command_ = false;
        }
    }

    void Finish() {
        done_ = true;
        // Closing runs the main window's shut-down before the loop exits with the script's code.
        if (window_.isVisible()) window_.close();
        QApplication::exit(exit_code_);
    }

    QWidget* Need(const std::string& name) {
        QWidget* w = FindWidget(name);
        if (!w) throw std::runtime_error("no window " + name);
        return w;
    }
    fax::FaxServiceScripting& Scripted() {
        fax::FaxServiceScripting* m = window_.FaxMan1().Service().Scripting();
        // Commands that feed the service need the in-memory one; any other service throws.
        if (!m) throw std::runtime_error("the fax service is not the in-memory one");
        return *m;
    }
    static const std::string& Arg(const std::vector<std::string>& w, std::size_t i) {
        if (i >= w.size()) throw std::runtime_error("missing argument " + std::to_string(i));
        return w[i];
    }
    void Press(int row, double x, double y) {
        fax::FaxControl& fax = window_.FaxMan1();
        // Button 1 down at (x, y) in the control's coordinates, then the row is selected as a
        // user's press would select it.
        fax.FireMouse(fax::FaxControl::eventMouseDown, 1, 0, x, y);
        fax.SelectRowByUser(row);
    }

    void Command(const std::vector<std::string>& w) {
        const std::string& c = w[0];
        fax::FaxControl& fax = window_.FaxMan1();
        if (c == "click") {
            auto* b = qobject_cast<QAbstractButton*>(Need(Arg(w, 1)));
            if (!b) throw std::runtime_error(w[1] + " is not a button");
            b->click();
        } else if (c == "choose") {
            const int i = std::stoi(Arg(w, 1));
            // Acts only on the main window's cmbQuery, whatever widget has focus.
            window_.cmbQuery()->setCurrentIndex(i);
            emit window_.cmbQuery()->activated(i);
        } else if (c == "type") {
            QWidget* t = Need(Arg(w, 1));
            const QString text = QString::fromStdString(Arg(w, 2));
            if (auto* e = qobject_cast<QLineEdit*>(t)) e->setText(text);
            else if (auto* box = qobject_cast<QComboBox*>(t)) box->setEditText(text);
            else if (auto* te = qobject_cast<QTextEdit*>(t)) te->setPlainText(text);
            else throw std::runtime_error(w[1] + " takes no text");
        } else if (c == "focus" || c == "key") {
            QWidget* t = Need(Arg(w, 1));
            // The window is shown and activated first so that setFocus gives the widget the active
            // focus.
            t->window()->show();
            t->window()->activateWindow();
            t->setFocus(Qt::OtherFocusReason);
            if (c == "key") {
                // For a combo box the key goes to its line edit.
                QWidget* target = qobject_cast<QComboBox*>(t) ? qobject_cast<QComboBox*>(t)->lineEdit() : t;
                // Enter is sent as Key_Return with the text "\r".
                QKeyEvent down(QEvent::KeyPress, KeyCode(Arg(w, 2)), Qt::NoModifier,
                               Arg(w, 2) == "Enter" ? "\r" : QString::fromStdString(Arg(w, 2)));
                QApplication::sendEvent(target, &down);
            }
        } else if (c == "menu") {
            QAction* a = FindAction(Arg(w, 1));
            if (!a) throw std::runtime_error("no menu item " + w[1]);
            a->trigger();
        } else if (c == "gridclick") {
            // Every grid press uses the fixed point (300, 600).
            Press(std::stoi(Arg(w, 1)), 300, 600);
            fax.FireMouse(fax::FaxControl::eventMouseUp, 1, 0, 300, 600);
        } else if (c == "dblclick") {
            Press(std::stoi(Arg(w, 1)), 300, 600);
            fax.FireMouse(fax::FaxControl::eventMouseUp, 1, 0, 300, 600);
            fax.DoubleClickByUser();
        } else if (c == "drag") {
            // The offset defaults to 15 by 15 unless both dx and dy are given: "drag 2 lbl 40 0"
            // moves to (340, 600), while "drag 2 lbl 40" uses (315, 615).
            const double dx = w.size() > 4 ? std::stod(w[3]) : 15, dy = w.size() > 4 ? std::stod(w[4]) : 15;
            drag_source_ = nullptr;
            Press(std::stoi(Arg(w, 1)), 300, 600);
            fax.FireMouse(fax::FaxControl::eventMouseMove, 1, 0, 300 + dx, 600 + dy);
            if (drag_source_) {
                // The move started a drag through begin_drag, so the drop goes to the named target
                // instead of a mouse-up.
                window_.DropOn(Arg(w, 2), drag_source_);
            } else {
                fax.FireMouse(fax::FaxControl::eventMouseUp, 1, 0, 300 + dx, 600 + dy);
                Print("no drag");
            }
        } else if (c == "dropfrom") {  // a drop whose source is another window
            window_.DropOn(Arg(w, 2), Need(Arg(w, 1)));
        } else if (c == "answer") {
            const std::string& a = Arg(w, 1);
            // Any word other than yes, no or cancel queues OK.
            dialogs_.QueueMessageBoxAnswer(a == "yes" ? ui::IDYES : a == "no" ? ui::IDNO : a == "cancel" ? ui::IDCANCEL : ui::IDOK);
        } else if (c == "file") {
            dialogs_.QueueFileAnswer(Arg(w, 1) == "cancel" ? std::nullopt : std::optional<std::string>(w[1]));
        } else if (c == "advance") {
            // The modem timer gets the full time; Timer1 fires once per 2000 ms with the remainder
            // carried. Advance 4500 fires twice and carries 500; a later advance 1500 reaches 2000
            // and fires once more. If Timer1 stops, firing ends and the carry resets to 0.
            AdvanceModemTimer(std::stol(Arg(w, 1)));
            long ms = std::stol(Arg(w, 1)) + carried_ms_;
            while (ms >= 2000 && window_.Timer1()->isActive()) {
                ms -= 2000;
                window_.FireTimer1();
                // Each tick's effects are handled before the next tick fires.
                QApplication::processEvents();
            }
            carried_ms_ = window_.Timer1()->isActive() ? ms % 2000 : 0;
        } else if (c == "log") {
            fax::LogEntry e;
            e.kind = std::stoi(Arg(w, 1));
            e.to_name = Arg(w, 2);
            e.to_company = Arg(w, 3);
            e.to_fax = Arg(w, 4);
            std::stringstream files(Arg(w, 5));
            // Files are one word joined by +, as "a.tif+b.tif".
            for (std::string f; std::getline(files, f, '+');) e.files.push_back(f);
            if (w.size() > 6) e.comments = w[6];
            e.send_at = "2026-12-15 10:00:00";
            Scripted().AddLogEntry(e);
        } else if (c == "status") {
            fax::DeviceStatus s;
            const int device = std::stoi(Arg(w, 1));
            s.code = std::stoi(Arg(w, 2));
            s.text = Arg(w, 3);
            // Only with all eleven words are the progress fields filled; otherwise only code and
            // text are set.
            if (w.size() > 10) {
                s.pages = std::stoi(w[4]);
                s.pages_sent = std::stoi(w[5]);
                s.percentage = std::stoi(w[6]);
                s.connect_speed = std::stoi(w[7]);
                s.remote_id = w[8];
                s.destination = w[9];
                s.number = w[10];
            }
            Scripted().SetStatus(device, s, 7);
            // Delivers the notices the new status causes, such as FaxStatus, before the next line.
            QApplication::processEvents();
        } else if (c == "printjob") {  // FILE printed to the capture's printer, then taken up
            const std::string printer = window_.FmPrint1().get("PrinterName").to_string();
            Print("job " + fax::submit_print_job(printer, Arg(w, 1), Arg(w, 1)));
            // The capture takes the job up now instead of on its own schedule.
            window_.FmPrint1().ProcessPending();
        } else if (c == "wait") {
            const int seconds = w.size() > 1 ? std::stoi(w[1]) : 60;
            // Waits 60 seconds unless a time is given; still busy after it throws.
            switch (WaitUntilEngineIdle(fax.Service(), std::chrono::seconds(seconds))) {
            case fax::CallsWait::Idle: Print("idle"); break;
            case fax::CallsWait::NoCalls: Print("idle (the in-memory fax service makes no calls)"); break;
            case fax::CallsWait::Busy:
                throw std::runtime_error("the fax engine was still busy after " + std::to_string(seconds) + " s");
            }
        } else if (c == "onstatus") {
            const int code = std::stoi(Arg(w, 1));
            // Checks that a command follows; the words from index 2 on are kept, so "onstatus 5
            // print lblStatus" stores "print lblStatus".
            Arg(w, 2);
            status_commands_.emplace_back(code, std::vector<std::string>(w.begin() + 2, w.end()));
        } else if (c == "set") {
            // The value is typed through MemberValue, so "5" is put as a number and "abc" as text.
            fax.put(Arg(w, 1), MemberValue(Arg(w, 2)));
        } else if (c == "get") {
            const std::string& member = Arg(w, 1);
            Print(member + " = " + automation::format_literal(fax.get(member)));
        } else if (c == "call") {
            std::vector<automation::Variant> args;
            for (std::size_t i = 2; i < w.size(); ++i) args.push_back(MemberValue(w[i]));
            const automation::Variant result =
                fax.invoke(fax.id_of_name(Arg(w, 1)), automation::InvokeKind::Method, args);
            Print(w[1] + " = " + automation::format_literal(result));
        } else if (c == "resize") {  // the main window's inner size in pixels
            window_.resize(std::stoi(Arg(w, 1)), std::stoi(Arg(w, 2)));
            QApplication::processEvents();
        } else if (c == "geometry") {
            const QRect g = Need(Arg(w, 1))->geometry();
            Print(w[1] + " " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) +
                  "x" + std::to_string(g.height()));
        } else if (c == "ports") {  // the ports the in-memory service's AutoDetect finds
            std::vector<int> ports;
            for (std::size_t i = 1; i < w.size(); ++i) ports.push_back(std::stoi(w[i]));
            Scripted().SetDetectablePorts(ports);
        } else if (c == "devices") {  // the ports the in-memory service detects, then AutoDetect
            std::vector<int> ports;
            for (std::size_t i = 1; i < w.size(); ++i) ports.push_back(std::stoi(w[i]));
            Scripted().SetDetectablePorts(ports);
            fax.AutoDetect();
        } else if (c == "grid") {
            for (std::int32_t r = 0; r < fax.LogEntries(); ++r) {
                const fax::LogEntry& e = fax.Row(r);
                std::string files;
                for (const auto& f : e.files) files += (files.empty() ? "" : "+") + f;
                Print("row " + std::to_string(r) + ": " + Quoted(e.to_name) + " " + Quoted(e.to_company) + " " +
                      Quoted(e.to_fax) + " " + Quoted(files));
            }
            Print("rows " + std::to_string(fax.LogEntries()) + ", selected " + std::to_string(fax.LogSelectedRow()) +
                  ", index " + std::to_string(fax.LogIndex()));
        } else if (c == "ini") {
            // An unresolved path opens the empty name, which fails and prints the no-file line.
            const auto path = os::profile::resolve(kIniFile);
            std::ifstream in(path.value_or(""));
            if (!in) return Print("(no " + std::string(kIniFile) + ")");
            for (std::string l; std::getline(in, l);) Print("| " + l);
        } else if (c == "show") {
            auto shown = [](const char* name) {
                QWidget* f = FindForm(name);
                return std::string(name) + (f ? (f->isVisible() ? " shown" : " hidden") : " unloaded");
            };
            QAction* receive = FindAction("mnuReceive");
            Print("caption " + Quoted(window_.windowTitle().toStdString()) + ", receive " +
                  (receive->isChecked() ? "checked" : "unchecked"));
            Print("Log " + std::to_string(fax.Log()) + ", LogQuery " + Quoted(fax.LogQuery()) + ", Timer1 " +
                  (window_.Timer1()->isActive() ? "on" : "off") + ", LastQueryIndex " +
                  std::to_string(window_.LastQueryIndex()) + ", query " +
                  Quoted(window_.cmbQuery()->currentText().toStdString()));
            Print(shown("frmSendStatus") + ", " + shown("FRMSEND2") + ", " + shown("fmConfig") + ", " + shown("frmAbout") +
                  ", StatusWindowDeferred " + (Shared().StatusWindowDeferred ? "true" : "false"));
            const std::string& list = Shared().FaxFileList;
            // The count is the number of + plus one, 0 for an empty list: "a+b+c" gives 3.
            Print("FaxFileList " + std::to_string(list.empty() ? 0 : std::count(list.begin(), list.end(), '+') + 1) +
                  " files");
        } else if (c == "print") {
            const std::string& name = Arg(w, 1);
            Print(name + " = " + Quoted(TextOf(Need(name))));
        } else if (c == "snapshot") {
            QWidget* t = Need(Arg(w, 1));
            // Pending paints are processed first, except inside a status command, where that would
            // deliver notices queued behind the status.
            if (!in_status_command_) QApplication::processEvents();
            if (!t->grab().save(QString::fromStdString(Arg(w, 2)))) throw std::runtime_error("cannot write " + w[2]);
            Print("saved " + w[2]);
        } else if (c == "quit") {
            window_.close();  // the shut-down writes; later lines may print what they left
        } else if (RunModemCommand(window_, w)) {
        } else if (!RunFormCommand(w, Print)) {
            // Reached only after the modem and form command sets have declined the word.
            throw std::runtime_error("unknown command " + c);
        }
    }

    FrmMain& window_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool done_ = false;
    int depth_ = 0;
    int exit_code_ = 0;
    // The part of earlier advances below 2000 ms not yet spent on Timer1.
    long carried_ms_ = 0;
    QWidget* drag_source_ = nullptr;
    // Code and command words, in the order onstatus added them.
    std::vector<std::pair<int, std::vector<std::string>>> status_commands_;
    // Set while an onstatus command runs, so snapshot skips its event processing.
    bool in_status_command_ = false;
    PrintingDialogs dialogs_;
    ui::DialogService* previous_ = nullptr;
};

}  // namespace

// Words are separated by spaces only, not tabs. Double quotes group a word that holds spaces, and
// inside them a backslash takes the next character as is: type tb "a \"b\" c" gives type, tb and a
// "b" c. An unclosed quote runs to the end of the line, and "" gives an empty word.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                word += line[i++];
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ') word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// Blocks in the event loop until the script finishes, then returns its exit code.
int RunScript(FrmMain& window, const std::vector<std::string>& lines) {
    Runner runner(window, lines);
    return runner.Run();
}

}  // namespace faxdesk
