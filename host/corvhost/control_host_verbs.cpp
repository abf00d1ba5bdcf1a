// The script's verbs: one table of their names, usages, word counts and the members that run
// them, and the verbs of input and of dialog answers, which are no more than their words.
#include <cstdint>
#include <optional>

#include <QPoint>
#include <QSize>
#include <QTest>

#include "automation/type_info.h"
#include "control_host.h"
#include "embedding_container.h"
#include "input_simulator.h"
#include "output.h"
#include "script_words.h"
#include "scripted_dialogs.h"
#include "ui/color.h"

namespace corvhost {
namespace {

// A verb that takes any number of words.
constexpr size_t kAnyCount = SIZE_MAX;

}  // namespace

// A verb of the script: what follows "usage: " when its words do not fit, how many words it
// takes, and the member that runs it. The words are counted before it runs, except for the
// item verbs, which first find their target window (so a missing pop-up is named first).
struct ControlHost::Verb {
    // The verb as a script writes it; find_verb compares it with the command's verb exactly, so it
    // must match character for character.
    std::string_view name;
    // What follows "usage: " in a fault; left empty for verbs that accept any number of words from
    // zero up, whose count cannot fail.
    std::string_view usage;
    // Inclusive bounds on the number of words after the verb, passed to expect_words; kAnyCount in
    // most leaves the top open.
    size_t least = 0;
    size_t most = kAnyCount;
    // The member dispatch calls on this host; several verbs share one (the five mouse verbs, and
    // press, check and select), and that member tells them apart by the command's verb.
    void (ControlHost::*run)(const Command&) = nullptr;
    // Set only for press, check and select: dispatch then skips count_words and item_command
    // counts the words itself.
    bool counted_by_run = false;
};

// A linear search of a table built once on first call; the first entry whose name matches wins,
// and an unknown name gives nullptr.
const ControlHost::Verb* ControlHost::find_verb(std::string_view name) {
    using H = ControlHost;
    static const Verb kVerbs[] = {
        {"create", "create PROGID", 1, 1, &H::create},
        {"release", "", 0, kAnyCount, &H::release_control},
        {"set", "set NAME VALUE", 2, 2, &H::set},
        {"get", "get NAME", 1, 1, &H::get},
        {"call", "call METHOD [ARGS...]", 1, kAnyCount, &H::call},
        {"on", "on EVENT do COMMAND | on EVENT off", 2, kAnyCount, &H::on},
        {"setarg", "setarg NAME VALUE (inside an event handler)", 2, 2, &H::set_argument},
        {"ambient", "ambient UserMode BOOL | BackColor COLOR | Font NAME [SIZE]", 2, 3, &H::ambient},
        {"click", "", 0, kAnyCount, &H::mouse},
        {"dblclick", "", 0, kAnyCount, &H::mouse},
        {"mousedown", "", 0, kAnyCount, &H::mouse},
        {"mouseup", "", 0, kAnyCount, &H::mouse},
        {"mousemove", "", 0, kAnyCount, &H::mouse},
        {"drag", "drag X1 Y1 X2 Y2", 4, 4, &H::drag},
        {"drop", "drop X Y FILE...", 3, kAnyCount, &H::drop},
        {"key", "key NAME|\"TEXT\"", 1, 1, &H::key},
        {"resize", "resize W H", 2, 2, &H::resize_window},
        {"wait", "wait MS", 1, 1, &H::wait},
        {"snapshot", "snapshot FILE.png", 1, 1, &H::snapshot},
        {"answer-messagebox", "answer-messagebox N", 1, 1, &H::answer_messagebox},
        {"answer-file", "answer-file PATH|cancel", 1, 1, &H::answer_file},
        {"answer-color", "answer-color COLOR|cancel", 1, 1, &H::answer_color},
        {"answer-dialog", "answer-dialog \"CAPTION\" \"ITEM\" ok|cancel|dblclick [field ID \"TEXT\"]...", 3,
         kAnyCount, &H::answer_dialog},
        {"answer-menu", "answer-menu ID|cancel|key C [picture FILE.png] [hover ID] [open \"SUBMENU\"]", 1, 8,
         &H::queue_menu_answer},
        {"save", "save FILE", 1, 1, &H::save_properties},
        {"load", "load FILE", 1, 1, &H::load_properties},
        {"describe", "", 0, kAnyCount, &H::describe},
        {"clock", "clock #YYYY-MM-DD [HH:MM:SS]#|system", 1, 1, &H::set_clock},
        {"locale", "locale NAME (de_DE, en_US, C ...)", 1, 1, &H::set_locale},
        {"proppage",
         "proppage open|apply|close | proppage click|dblclick X Y [ctrl] [shift] | proppage key NAME | "
         "proppage snapshot FILE.png",
         1, kAnyCount, &H::property_page},
        {"render", "render FILE.png W H", 3, 3, &H::render},
        {"clipboard", "clipboard set \"TEXT\" | clipboard get", 1, 2, &H::clipboard},
        {"refuse-edit", "refuse-edit NAME|off", 1, 1, &H::refuse_edit},
        {"focus", "", 0, kAnyCount, &H::print_focus},
        {"target", "target control|popup|page", 1, 1, &H::choose_target},
        {"snapshot-popup", "snapshot-popup FILE.png", 1, 1, &H::snapshot_popup},
        {"press", "press ID|\"CAPTION\"", 1, 1, &H::item_command, true},
        {"check", "check ID|\"CAPTION\" 0|1", 2, 2, &H::item_command, true},
        {"select", "select ID|\"CAPTION\" \"ITEM\"", 2, 2, &H::item_command, true},
        {"echo", "", 0, kAnyCount, &H::echo},
        {"quit", "", 0, kAnyCount, &H::quit},
    };
    for (const Verb& verb : kVerbs) {
        if (verb.name == name) return &verb;
    }
    return nullptr;
}

// The embedding container sees every command first and takes its own verbs (insert, activate and
// the rest), so those never reach the table; an unknown verb faults before any table entry is
// used.
void ControlHost::dispatch(const Command& c) {
    if (embedding_->run(c)) return;
    const Verb* verb = find_verb(c.verb);
    if (!verb) fault("unknown command: " + c.verb);
    if (!verb->counted_by_run) count_words(c);
    (this->*verb->run)(c);
}

// Precondition: c.verb names a verb in the table, since the lookup result is dereferenced without
// a check; dispatch only calls this after its own lookup succeeded.
void ControlHost::count_words(const Command& c) {
    const Verb& verb = *find_verb(c.verb);
    expect_words(c, verb.least, verb.most, verb.usage);
}

// Used where the word count fits the table's bounds but the words have the wrong shape, as in
// answer_dialog; the same precondition on c.verb holds.
void ControlHost::usage_fault(const Command& c) {
    fault("usage: " + std::string(find_verb(c.verb)->usage));
}

void ControlHost::release_control(const Command&) {
    // firing_ holds the events whose handlers are running, so a non-empty list means this command
    // came from inside a handler.
    if (!firing_.empty()) fault("release inside an event handler");
    release();
}

void ControlHost::mouse(const Command& c) {
    // A new InputSimulator is made for every command against the current target window, so a
    // "target" command takes effect from the next input command on.
    const MouseInput input = parse_mouse(c.words);
    InputSimulator target(target_window());
    if (c.verb == "click") target.click(input);
    else if (c.verb == "dblclick") target.double_click(input);
    else if (c.verb == "mousedown") target.press(input);
    else if (c.verb == "mouseup") target.release(input);
    else target.move(input);
}

void ControlHost::drag(const Command& c) {
    // The start point goes through parse_mouse like a click; the end point is two plain numbers.
    const MouseInput from = parse_mouse({c.words[0], c.words[1]});
    InputSimulator(target_window()).drag(from, QPoint(number_of(c.words[2]), number_of(c.words[3])));
}

void ControlHost::drop(const Command& c) {
    std::vector<std::string> paths;
    // The table demands at least three words, so words from index 2 on give at least one path;
    // each goes through path_word.
    for (size_t i = 2; i < c.words.size(); ++i) paths.push_back(path_word(c.words[i]));
    // A refused drop prints a line instead of faulting, so the script carries on and its output
    // records the refusal.
    if (!InputSimulator(target_window()).drop(QPoint(number_of(c.words[0]), number_of(c.words[1])), paths))
        print_line("drop refused");
}

void ControlHost::key(const Command& c) { InputSimulator(target_window()).key(c.words[0]); }

void ControlHost::resize_window(const Command& c) {
    const QSize size(number_of(c.words[0]), number_of(c.words[1]));
    // Zero or negative in either dimension faults: "resize 0 100" stops here and never reaches
    // resize.
    if (size.width() <= 0 || size.height() <= 0) fault("the size must be positive");
    resize(size);
}

// Waits the given milliseconds while the event loop keeps running, so timers and posted events of
// the control are processed.
void ControlHost::wait(const Command& c) { QTest::qWait(number_of(c.words[0])); }

void ControlHost::answer_messagebox(const Command& c) { dialogs_->QueueMessageBoxAnswer(number_of(c.words[0])); }

void ControlHost::answer_file(const Command& c) {
    // "cancel" queues an empty answer; any other word is taken as the path the next file dialog
    // returns.
    if (automation::names_equal(c.words[0], "cancel")) dialogs_->QueueFileAnswer(std::nullopt);
    else dialogs_->QueueFileAnswer(path_word(c.words[0]));
}

void ControlHost::answer_color(const Command& c) {
    if (automation::names_equal(c.words[0], "cancel")) dialogs_->QueueColorAnswer(std::nullopt);
    else dialogs_->QueueColorAnswer(static_cast<ui::COLORREF>(number_of(c.words[0])));
}

void ControlHost::answer_dialog(const Command& c) {
    // After the caption, item and action, words must come in triples "field ID TEXT": 6 words
    // leave 3 and pass, 5 leave 2 and fault. The table's minimum of 3 keeps the subtraction from
    // wrapping.
    if ((c.words.size() - 3) % 3 != 0) usage_fault(c);
    using Answer = ui::ScriptedDialogService::DialogAnswer;
    Answer answer;
    answer.caption = path_word(c.words[0]);
    answer.item = path_word(c.words[1]);
    // Lower-cased first, so "OK" and "Cancel" are accepted as well.
    const std::string action = lower(c.words[2]);
    if (action == "ok") answer.action = Answer::Action::Ok;
    else if (action == "cancel") answer.action = Answer::Action::Cancel;
    else if (action == "dblclick") answer.action = Answer::Action::DoubleClick;
    else fault("answer-dialog takes ok, cancel or dblclick");
    // The triple check above guarantees next + 1 and next + 2 are in range for every pass.
    for (size_t next = 3; next < c.words.size(); next += 3) {
        if (!automation::names_equal(c.words[next], "field")) usage_fault(c);
        answer.fields.emplace_back(number_of(c.words[next + 1]), path_word(c.words[next + 2]));
    }
    dialogs_->QueueDialogAnswer(std::move(answer));
}

// Prints c.rest, the text after the verb, so the words are not re-joined or unquoted.
void ControlHost::echo(const Command& c) { print_line(c.rest); }

// Only sets the flag; the caller reads quitting() to stop feeding commands.
void ControlHost::quit(const Command&) { quitting_ = true; }

}  // namespace corvhost
