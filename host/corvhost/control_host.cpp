/*
 * Runs a corvhost script against one automation object: each line becomes a Command, is dispatched
 * to a member such as create, set, call or on, and failures are printed rather than propagated.
 * The host owns the container widget, the site the control talks to, and scripted dialogs, menus
 * and a property frame. Events the control fires are printed and answered by the commands
 * registered with on. The firing_ stack tracks events being answered, so nested events are
 * bounded, setarg finds its arguments, and create or proppage inside a handler is refused. Pending
 * Qt events are processed only between top-level commands.
 */
#include "control_host.h"

#include <cxxabi.h>
#include <typeinfo>

#include <ctime>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QLocale>
#include <QEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QWidget>

#include "automation/class_loader.h"
#include "automation/error.h"
#include "automation/literal.h"
#include "automation/ole_date.h"
#include "automation/property_bag.h"
#include "automation/windowed_control.h"
#include "describe.h"
#include "embedding_container.h"
#include "input_simulator.h"
#include "output.h"
#include "property_frame.h"
#include "script_words.h"
#include "scripted_dialogs.h"
#include "scripted_menus.h"
#include "ui/color.h"
#include "ui/qt_bridge.h"

namespace corvhost {

using automation::Dispatch;
using automation::DispId;
using automation::Error;
using automation::MemberInfo;
using automation::Variant;

namespace {

// Events that answer events that answer events ... stop here.
constexpr size_t kMaxEventDepth = 16;

// Each argument as a literal, comma separated; no arguments give an empty string, so the line
// reads "event Name()".
std::string arguments_text(std::span<Variant> args) {
    std::string text;
    for (const Variant& a : args) text += (text.empty() ? "" : ", ") + automation::format_literal(a);
    return text;
}

// The control's window follows the host window when a person resizes it.
class ResizeFollower : public QObject {
public:
    explicit ResizeFollower(std::function<void(QSize)> follow) : follow_(std::move(follow)) {}
    // Returning false lets the resize still reach the container; the filter only watches.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) follow_(static_cast<QResizeEvent*>(event)->size());
        return false;
    }

private:
    std::function<void(QSize)> follow_;
};

}  // namespace

// The input simulator and embedding container take *container_, so container_ has to be built
// before them. The site's two callbacks route name lookups by dispatch id and the control's resize
// requests back to this host.
ControlHost::ControlHost()
    : container_(std::make_unique<QWidget>()),
      input_(std::make_unique<InputSimulator>(*container_)),
      dialogs_(std::make_unique<ScriptedDialogs>()),
      menus_(std::make_unique<ScriptedMenus>()),
      frame_(std::make_unique<PropertyFrame>()),
      embedding_(std::make_unique<EmbeddingContainer>(*container_)),
      site_([this](DispId id) { return property_name(id); }, [this](QSize size) { resize(size); }) {
    container_->setWindowTitle(QStringLiteral("corvhost"));
    site_.set_container(container_.get());
    paint_background();
    // The control's dialogs, and any of the host's own, are answered by the script.
    site_.offer_service(automation::kDialogServiceName, static_cast<ui::DialogService*>(dialogs_.get()));
    // The earlier service is kept so the destructor can put it back.
    previous_dialogs_ = ui::SetDialogService(dialogs_.get());
    // So are its popup menus, which never wait for a person on a headless platform.
    site_.offer_service(ui::kMenuTrackerServiceName, static_cast<ui::MenuTracker*>(menus_.get()));
    // Parented to the container, the follower is deleted with it; it resizes the control only when
    // the window's size differs from the new one.
    auto* follower = new ResizeFollower([this](QSize size) {
        if (!control_) return;
        if (auto* windowed = control_->windowed_control()) {
            if (QWidget* window = windowed->window(); window && window->size() != size)
                windowed->set_extent(size);
        }
    });
    follower->setParent(container_.get());
    container_->installEventFilter(follower);
}

// The scripted dialog service stays installed until the control is released, so anything shown
// while the control is torn down is still answered by the script.
ControlHost::~ControlHost() {
    embedding_.reset();
    release();
    ui::SetDialogService(previous_dialogs_);
}

// Closes the property page, disconnects the event sink, destroys the window and clears its site
// before dropping the object; with no control it does nothing.
void ControlHost::release() {
    if (!control_) return;
    frame_->close();
    if (sink_cookie_) control_->disconnect_events(sink_cookie_);
    sink_cookie_ = 0;
    if (auto* windowed = control_->windowed_control()) {
        windowed->destroy_window();
        windowed->set_site(nullptr);
    }
    control_.reset();
    container_->hide();
}

// A line that does not parse counts as a script error and is not run; blank and comment lines come
// back with an empty verb and are skipped.
void ControlHost::run_line(const std::string& text, int line) {
    Command command;
    try {
        command = parse_command(text, line);
    } catch (const std::exception& e) {
        print_line("error: line " + std::to_string(line) + ": " + e.what());
        ++script_errors_;
        return;
    }
    if (!command.verb.empty()) run(command);
}

// An automation Error is printed with its number and is not counted in script_errors_; any other
// exception is counted, with the line number when the command has one (handler commands carry the
// line of their on).
void ControlHost::run(const Command& c) {
    try {
        dispatch(c);
    } catch (const Error& e) {
        print_line("error " + std::to_string(e.number()) + ": " + e.description());
    } catch (const std::exception& e) {
        print_line(std::string("error: ") + (c.line ? "line " + std::to_string(c.line) + ": " : "") +
                   e.what());
        ++script_errors_;
    }
    // Only between top-level commands: a handler answering an event runs inside the control's
    // fire, where the control expects no other input.
    if (firing_.empty()) QApplication::processEvents();
}

// Falls back to the embedded object when no control was created.
Dispatch& ControlHost::control() {
    if (!control_ && embedding_->object()) return *embedding_->object();
    if (!control_) fault("no control: create one first");
    return *control_;
}

void ControlHost::create(const Command& c) {
    if (!firing_.empty()) fault("create inside an event handler");
    // Any earlier control is released first, so the host holds one control at a time.
    release();
    const std::string prog_id = path_word(c.words[0]);
    control_ = automation::create_object(prog_id);
    try {
        sink_cookie_ = control_->connect_events(
            [this](const MemberInfo& event, std::span<Variant> args) { on_event(event, args); });
    } catch (const Error&) {
        sink_cookie_ = 0;  // an object without events
    }
    container_->setWindowTitle(QString::fromStdString("corvhost - " + prog_id));
    auto* windowed = control_->windowed_control();
    if (!windowed) return;
    windowed->set_site(&site_);
    // A control that persists to a property bag starts as a new instance before it is sized.
    if (auto* persist = control_->persist_property_bag()) persist->init_new();
    // A size set earlier by resize wins over the control's preferred size.
    const QSize size = requested_size_.isValid() ? requested_size_ : windowed->preferred_size();
    container_->resize(size);
    windowed->set_extent(size);
    // A control invisible at run time gets no window while the ambient user mode is on.
    if (windowed->invisible_at_run_time() && site_.ambient_user_mode()) return;
    if (windowed->create_window(container_.get())) {
        container_->show();
        container_->activateWindow();
        QApplication::setActiveWindow(container_.get());
        QApplication::processEvents();
    }
}

// Walks a dotted name: each part before a dot is read as a property and must be a non-null object,
// e.g. "Font.Name" reads Font from the control and returns that object with "Name". The last part
// is returned unread for the caller to get, put or call.
std::pair<std::shared_ptr<Dispatch>, std::string> ControlHost::resolve(const std::string& name) {
    std::shared_ptr<Dispatch> object = control_ ? control_ : embedding_->object();
    if (!object) fault("no control: create one first");
    std::string rest = name;
    for (size_t dot; (dot = rest.find('.')) != std::string::npos;) {
        const Variant part = object->get(rest.substr(0, dot));
        if (part.deref().type() != automation::VarType::Dispatch || !part.deref().dispatch_value())
            throw Error(424, "Object required");
        object = part.deref().dispatch_value();
        rest = rest.substr(dot + 1);
    }
    return {object, rest};
}

void ControlHost::set(const Command& c) {
    // The literal is parsed before the path is resolved, so a bad value fails without reading any
    // property along it.
    const Variant value = automation::parse_literal(c.words[1]);
    auto [object, member] = resolve(c.words[0]);
    object->put(member, value);
}

void ControlHost::get(const Command& c) {
    auto [object, member] = resolve(c.words[0]);
    print_line("= " + automation::format_literal(object->get(member)));
}

void ControlHost::call(const Command& c) {
    std::vector<Variant> args;
    // invoke may write back into this vector; the by-reference parameters are then printed from it
    // in order.
    for (size_t i = 1; i < c.words.size(); ++i) args.push_back(automation::parse_literal(c.words[i]));
    auto [object, member] = resolve(c.words[0]);
    const DispId id = object->id_of_name(member);
    const Variant result = object->invoke(id, automation::InvokeKind::Method, args);
    print_line("= " + automation::format_literal(result));
    // What the method answered through its out arguments.
    if (const MemberInfo* info = object->type_info().find_member(id)) {
        for (size_t i = 0; i < info->params.size() && i < args.size(); ++i) {
            if (info->params[i].by_ref)
                print_line("out " + info->params[i].name + " = " + automation::format_literal(args[i]));
        }
    }
}

// "on NAME off" removes the event's handlers; "on NAME do COMMAND..." appends one more command.
// Keys are lower case so the event's name matches in any case. The event is checked only when a
// control exists, so handlers can be set before create.
void ControlHost::on(const Command& c) {
    if (c.words.size() == 2 && automation::names_equal(c.words[1], "off")) {
        handlers_.erase(lower(c.words[0]));
        return;
    }
    if (c.words.size() < 3 || !automation::names_equal(c.words[1], "do")) usage_fault(c);
    if (control_ && !control_->type_info().find_event(c.words[0]))
        fault("the control has no event " + c.words[0]);
    const std::vector<std::string> words(c.words.begin() + 2, c.words.end());
    handlers_[lower(c.words[0])].push_back(command_from_words(words, c.line));
}

// Only the innermost event being answered is searched, and only a by-reference parameter takes the
// value; the name matches in any case.
void ControlHost::set_argument(const Command& c) {
    if (firing_.empty()) fault("setarg outside an event handler");
    const Firing& firing = firing_.back();
    for (size_t i = 0; i < firing.event->params.size(); ++i) {
        const automation::ParamInfo& param = firing.event->params[i];
        if (!automation::names_equal(param.name, c.words[0])) continue;
        if (!param.by_ref) fault(param.name + " is not answered by reference");
        firing.args[i].set_referenced(automation::parse_literal(c.words[1]));
        return;
    }
    fault(firing.event->name + " has no argument " + c.words[0]);
}

void ControlHost::on_event(const MemberInfo& event, std::span<Variant> args) {
    // Every event is printed, whether handled or not.
    print_line("event " + event.name + "(" + arguments_text(args) + ")");
    const auto handlers = handlers_.find(lower(event.name));
    if (handlers == handlers_.end()) return;
    // With 16 firings already on the stack, a further event that has handlers is printed as an
    // error and counted, not answered.
    if (firing_.size() >= kMaxEventDepth) {
        print_line("error: events nested too deep; " + event.name + " not answered");
        ++script_errors_;
        return;
    }
    firing_.push_back({&event, args});
    const std::vector<Command> commands = handlers->second;  // a handler may change the list
    for (const Command& command : commands) {
        // Once quitting_ is set, the handler's remaining commands are skipped.
        if (quitting_) break;
        run(command);
    }
    firing_.pop_back();
}

// Each branch updates the site's ambient value and picks the matching ambient id, which a windowed
// control then gets through ambient_changed.
void ControlHost::ambient(const Command& c) {
    DispId id = automation::kDispIdUnknown;
    const std::string& name = c.words[0];
    if (automation::names_equal(name, "UserMode")) {
        site_.set_user_mode(automation::parse_literal(c.words[1]).to_bool());
        id = automation::kAmbientUserMode;
    } else if (automation::names_equal(name, "BackColor")) {
        site_.set_back_color(static_cast<uint32_t>(number_of(c.words[1])));
        paint_background();
        id = automation::kAmbientBackColor;
    } else if (automation::names_equal(name, "Font")) {
        automation::FontDesc font = site_.ambient_font();
        font.name = automation::parse_literal(c.words[1]).to_string();
        // Without a third word the font keeps its current point size.
        if (c.words.size() == 3) font.point_size = automation::parse_literal(c.words[2]).to_r8();
        site_.set_font(font);
        id = automation::kAmbientFont;
    } else {
        fault("unknown ambient property: " + name);
    }
    if (control_) {
        if (auto* windowed = control_->windowed_control()) windowed->ambient_changed(id);
    }
}

QColor ControlHost::background_color() const {
    // An OLE_COLOR: 0x800000nn is system colour nn, else 0x00BBGGRR.
    const uint32_t color = site_.ambient_back_color();
    // E.g. 0x00FF0000 has the high byte 00, so the low three bytes are used as they stand;
    // 0x80000005 has high byte 80 and looks up system colour 5.
    const ui::COLORREF rgb =
        (color & 0xFF000000u) == 0x80000000u ? ui::GetSysColor(int(color & 0xFFu)) : ui::COLORREF(color & 0x00FFFFFFu);
    return ui::ToQColor(rgb);
}

void ControlHost::paint_background() {
    QPalette palette = container_->palette();
    palette.setColor(QPalette::Window, background_color());
    container_->setPalette(palette);
    container_->setAutoFillBackground(true);
    container_->update();
}

void ControlHost::resize(QSize size) {
    // Remembered so a later create sizes the new control the same way.
    requested_size_ = size;
    // The control first, so that the window's own resize finds it sized already.
    if (control_) {
        if (auto* windowed = control_->windowed_control()) windowed->set_extent(size);
    }
    container_->resize(size);
}

// answer-menu takes key CHAR, cancel or a command number first, then option and value pairs:
// picture, hover or open. An option without its value, or any other option, is a usage fault.
void ControlHost::queue_menu_answer(const Command& c) {
    ui::MenuAnswer answer;
    std::size_t next = 1;
    if (automation::names_equal(c.words[0], "key")) {
        if (c.words.size() < 2) usage_fault(c);
        const QString key = QString::fromStdString(path_word(c.words[1]));
        if (key.isEmpty()) fault("answer-menu key needs a character");
        const QList<uint> codes = key.toUcs4();
        // One code point, not one byte: "é" passes though it is two bytes in UTF-8.
        if (codes.size() != 1) fault("answer-menu key takes one character: " + c.words[1]);
        answer.key = char32_t(codes.front());
        next = 2;
    } else if (!automation::names_equal(c.words[0], "cancel")) {
        answer.command = static_cast<unsigned>(number_of(c.words[0]));
    }
    for (; next < c.words.size(); next += 2) {
        if (next + 1 >= c.words.size()) usage_fault(c);
        const std::string& option = c.words[next];
        if (automation::names_equal(option, "picture")) answer.picture = path_word(c.words[next + 1]);
        else if (automation::names_equal(option, "hover")) answer.hover = static_cast<unsigned>(number_of(c.words[next + 1]));
        else if (automation::names_equal(option, "open")) answer.open_submenu = path_word(c.words[next + 1]);
        else usage_fault(c);
    }
    menus_->QueueAnswer(std::move(answer));
}

void ControlHost::snapshot(const Command& c) {
    const std::string file = path_word(c.words[0]);
    // Pending paints run first so the grab shows the latest state.
    QApplication::processEvents();
    // The control with what it has open over it; the pop-up or the page alone.
    QImage picture;
    if (target_ == Target::Control) picture = compose_with_popups(*container_);
    else if (target_ == Target::Popup) picture = popup_picture(target_window());
    else picture = target_window().grab().toImage();
    if (picture.isNull() || !picture.save(QString::fromStdString(file), "PNG"))
        fault("cannot write the snapshot " + file);
}

void ControlHost::choose_target(const Command& c) {
    const std::string which = lower(c.words[0]);
    if (which == "control") target_ = Target::Control;
    else if (which == "popup") target_ = Target::Popup;
    else if (which == "page") target_ = Target::Page;
    else fault("target takes control, popup or page");
}

// The current target as a widget: the open pop-up, the property page's window, or the container
// for the control.
QWidget& ControlHost::target_window() {
    switch (target_) {
        case Target::Popup:
            if (QWidget* popup = open_popup(*container_)) return *popup;
            fault("the control has no pop-up open");
        case Target::Page:
            if (!frame_->is_open()) fault("no property page open: proppage open first");
            return frame_->window();
        case Target::Control: break;
    }
    return *container_;
}

// Unlike snapshot, this always takes the open pop-up whatever the target, and prints its size.
void ControlHost::snapshot_popup(const Command& c) {
    const std::string file = path_word(c.words[0]);
    QApplication::processEvents();
    QWidget* popup = open_popup(*container_);
    if (!popup) fault("the control has no pop-up open");
    const QImage picture = popup_picture(*popup);
    if (picture.isNull() || !picture.save(QString::fromStdString(file), "PNG"))
        fault("cannot write the snapshot " + file);
    print_line("popup " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
}

void ControlHost::item_command(const Command& c) {
    QWidget& root = target_window();
    count_words(c);
    // press clicks the item's middle, check sets it for any non-zero number, and any other verb
    // sent here selects the given entry.
    if (c.verb == "press") click_middle(find_item(root, c.words[0]));
    else if (c.verb == "check") check_item(find_item(root, c.words[0]), number_of(c.words[1]) != 0);
    else select_item(find_item(root, c.words[0]), path_word(c.words[1]));
}

// Draws the control without its window into an image of the given size, background first; a
// missing windowed part or a control that declines to draw is a fault.
void ControlHost::render(const Command& c) {
    const std::string file = path_word(c.words[0]);
    const QSize size(number_of(c.words[1]), number_of(c.words[2]));
    if (size.width() <= 0 || size.height() <= 0) fault("the size must be positive");
    auto* windowed = control().windowed_control();
    // The container draws its background, then the control over it.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(background_color());
    bool drawn = false;
    {
        QPainter painter(&picture);
        drawn = windowed && windowed->draw_windowless(painter, QRect(QPoint(0, 0), size));
    }
    if (!drawn) fault("the control does not draw without its window");
    if (!picture.save(QString::fromStdString(file), "PNG")) fault("cannot write the picture " + file);
}

void ControlHost::clipboard(const Command& c) {
    const std::string action = lower(c.words[0]);
    if (action == "set") {
        expect_words(c, 2, 2, "clipboard set \"TEXT\"");
        QApplication::clipboard()->setText(QString::fromStdString(path_word(c.words[1])));
    } else if (action == "get") {
        // The text is printed inside quotes as it stands, without escaping.
        print_line("= \"" + QApplication::clipboard()->text().toStdString() + "\"");
    } else {
        fault("clipboard takes set or get");
    }
}

void ControlHost::refuse_edit(const Command& c) {
    const std::string name = path_word(c.words[0]);
    // The word off clears the refused edit.
    site_.set_refused_edit(automation::names_equal(name, "off") ? std::string() : name);
}

void ControlHost::print_focus(const Command&) {
    // The window with the focus by its class (the control's copy of the window layer names
    // its classes as this one does) and its place under the control.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !container_->isAncestorOf(focus)) {
        print_line("focus none");
        return;
    }
    std::string chain;
    // Walks from the focus widget up to the container, each parent going in front, so the chain
    // reads outermost first, e.g. "Frame > Edit".
    for (QWidget* w = focus; w && w != container_.get(); w = w->parentWidget()) {
        int status = 0;
        // The demangled name when that works, else the raw type name; freeing a null name does
        // nothing.
        char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
        chain = std::string(status == 0 && name ? name : typeid(*w).name()) + (chain.empty() ? "" : " > " + chain);
        std::free(name);
    }
    print_line("focus " + chain);
}

void ControlHost::save_properties(const Command& c) {
    auto* persist = control().persist_property_bag();
    // Reported as an automation Error, which run prints but does not count.
    if (!persist) throw Error(automation::ErrorCode::NotSupported);
    automation::PropertyBag bag;
    persist->save(bag, true);
    bag.save_file(path_word(c.words[0]));
}

void ControlHost::load_properties(const Command& c) {
    auto* persist = control().persist_property_bag();
    if (!persist) throw Error(automation::ErrorCode::NotSupported);
    persist->load(automation::PropertyBag::load_file(path_word(c.words[0])));
}

void ControlHost::set_clock(const Command& c) {
    // "system" drops the fake clock and withdraws the service; any other word must be a #date#
    // literal, which sets the fake clock, reusing it if there is one.
    if (automation::names_equal(c.words[0], "system")) {
        clock_.reset();
        site_.offer_service(os::kClockServiceName, nullptr);
    } else {
        const Variant when = automation::parse_literal(c.words[0]);
        if (when.type() != automation::VarType::Date) fault("clock takes a #date# or system");
        // The moment as local time, the way the control reads it back.
        const automation::DateParts p = automation::split_date(when.date_value());
        const auto moment = os::local_time_point(p.year, p.month, p.day, p.hour, p.minute, p.second);
        if (!clock_) clock_ = std::make_unique<os::FakeClock>(moment);
        else clock_->set(moment);
        site_.offer_service(os::kClockServiceName, static_cast<os::Clock*>(clock_.get()));
    }
    // A control already held takes it from its site again.
    if (control_) {
        // Setting the site again makes the control pick up the clock service just offered or
        // withdrawn.
        if (auto* windowed = control_->windowed_control()) windowed->set_site(&site_);
    }
}

void ControlHost::set_locale(const Command& c) {
    const std::string name = path_word(c.words[0]);
    const QLocale locale(QString::fromStdString(name));
    // An unknown name falls back to the C locale, which is accepted only when C or POSIX was asked
    // for.
    if (locale.language() == QLocale::C && name != "C" && name != "POSIX") fault("unknown locale: " + name);
    // Qt's default locale is the user's locale of every control in the process.
    QLocale::setDefault(locale);
    print_line("locale " + locale.name().toStdString());
}

void ControlHost::property_page(const Command& c) {
    // open needs a created control, not the embedded object; every action but open and close needs
    // an open page.
    if (!firing_.empty()) fault("proppage inside an event handler");
    const std::string what = lower(c.words[0]);
    const std::vector<std::string> rest(c.words.begin() + 1, c.words.end());
    if (what == "open") {
        if (c.words.size() != 1) usage_fault(c);
        // The throw sits in the conditional so a missing control fails before open is called.
        print_line(frame_->open(control_ ? control_ : throw std::invalid_argument("no control: create one first")));
        return;
    }
    if (what == "close") {
        if (c.words.size() != 1) usage_fault(c);
        frame_->close();
        return;
    }
    if (!frame_->is_open()) fault("no property page open: proppage open first");
    if (what == "apply") {
        if (c.words.size() != 1) usage_fault(c);
        print_line(frame_->apply());
    } else if (what == "click") {
        frame_->input().click(parse_mouse(rest));
    } else if (what == "dblclick") {
        frame_->input().double_click(parse_mouse(rest));
    } else if (what == "key") {
        if (c.words.size() != 2) usage_fault(c);
        frame_->input().key(c.words[1]);
    } else if (what == "snapshot") {
        if (c.words.size() != 2) usage_fault(c);
        const std::string file = path_word(c.words[1]);
        QApplication::processEvents();
        const QPixmap picture = frame_->window().grab();
        if (picture.isNull() || !picture.save(QString::fromStdString(file), "PNG"))
            fault("cannot write the snapshot " + file);
    } else {
        usage_fault(c);
    }
}

void ControlHost::describe(const Command&) {
    for (const std::string& line : describe_interface(control().type_info())) print_line(line);
}

// The member's name for the site, or the id as a number when there is no control or the id is not
// found.
std::string ControlHost::property_name(DispId id) const {
    if (control_) {
        if (const MemberInfo* m = control_->type_info().find_member(id)) return m->name;
    }
    return std::to_string(id);
}

}  // namespace corvhost
