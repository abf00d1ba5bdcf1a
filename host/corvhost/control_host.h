// corvhost's engine: holds one control in a top-level window and runs script commands
// against it, printing every result, error and event.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QSize>

#include "automation/dispatch.h"
#include "os/fake_clock.h"
#include "command.h"
#include "host_site.h"
#include "host_targets.h"

class QWidget;

namespace ui {
class DialogService;
}

namespace corvhost {

class EmbeddingContainer;
class InputSimulator;
class PropertyFrame;
class ScriptedDialogs;
class ScriptedMenus;

class ControlHost {
public:
    ControlHost();
    ~ControlHost();
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // Runs one command and then lets the window process what it caused. Automation errors
    // print "error CODE: TEXT"; faults of the script print "error: line N: TEXT" and count.
    void run(const Command& command);
    void run_line(const std::string& text, int line);

    bool quitting() const { return quitting_; }
    int script_errors() const { return script_errors_; }
    // Lets go of the control: its window, its site and its event connection.
    void release();

    QWidget& container() { return *container_; }

private:
    struct Firing {
        const automation::MemberInfo* event;
        std::span<automation::Variant> args;
    };

    // The verbs of a script (control_host_verbs.cpp holds their table) and the one a command names.
    struct Verb;
    static const Verb* find_verb(std::string_view name);
    void dispatch(const Command& c);
    // "usage: ..." of the command's verb unless its words are as many as the verb takes.
    static void count_words(const Command& c);
    [[noreturn]] static void usage_fault(const Command& c);

    void create(const Command& c);
    void release_control(const Command& c);
    void set(const Command& c);
    void get(const Command& c);
    void call(const Command& c);
    void on(const Command& c);
    void set_argument(const Command& c);
    void ambient(const Command& c);
    // The container's background: the ambient BackColor, where no control paints.
    QColor background_color() const;
    void paint_background();
    void resize(QSize size);
    // click, dblclick, mousedown, mouseup, mousemove; drag, drop and key (input_simulator.h).
    void mouse(const Command& c);
    void drag(const Command& c);
    void drop(const Command& c);
    void key(const Command& c);
    void resize_window(const Command& c);
    void wait(const Command& c);
    // answer-messagebox, answer-file, answer-color, answer-dialog, answer-menu: the answer to
    // the control's next dialog or popup menu.
    void answer_messagebox(const Command& c);
    void answer_file(const Command& c);
    void answer_color(const Command& c);
    void answer_dialog(const Command& c);
    void queue_menu_answer(const Command& c);
    void snapshot(const Command& c);
    void save_properties(const Command& c);
    void load_properties(const Command& c);
    void describe(const Command& c);
    void set_clock(const Command& c);
    void set_locale(const Command& c);
    void property_page(const Command& c);
    void render(const Command& c);
    void clipboard(const Command& c);
    void refuse_edit(const Command& c);
    void print_focus(const Command& c);
    // target, snapshot-popup, press, check, select (host_targets.h)
    void choose_target(const Command& c);
    QWidget& target_window();
    void snapshot_popup(const Command& c);
    void item_command(const Command& c);
    void echo(const Command& c);
    void quit(const Command& c);

    void on_event(const automation::MemberInfo& event, std::span<automation::Variant> args);
    automation::Dispatch& control();
    // The object and member a dotted name ("Font.Name") leads to.
    std::pair<std::shared_ptr<automation::Dispatch>, std::string> resolve(const std::string& name);
    std::string property_name(automation::DispId id) const;

    std::unique_ptr<QWidget> container_;
    std::unique_ptr<InputSimulator> input_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<ScriptedMenus> menus_;
    std::unique_ptr<PropertyFrame> frame_;
    std::unique_ptr<EmbeddingContainer> embedding_;  // an object embedded by a program of its own
    std::unique_ptr<os::FakeClock> clock_;  // the script's clock, offered to the controls
    ui::DialogService* previous_dialogs_ = nullptr;
    HostSite site_;
    std::shared_ptr<automation::Dispatch> control_;
    int sink_cookie_ = 0;
    QSize requested_size_;
    std::map<std::string, std::vector<Command>> handlers_;  // by event name in lower case
    std::vector<Firing> firing_;
    Target target_ = Target::Control;
    bool quitting_ = false;
    int script_errors_ = 0;
};

}  // namespace corvhost
