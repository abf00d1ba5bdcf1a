/*
 * Hosts an object served by a program of its own, inside the host's window. insert finds the class
 * in the registry, starts its server, opens an EmbeddingChannel to it, waits for the object's
 * extent and builds a frame (a QMainWindow used as a child widget) holding a page and an
 * ObjectSite where the object sits. run() takes the script's object verbs; most send words on the
 * channel and then await a reply word, so their effects are printed in order. Messages from the
 * server arrive in on_message, which records the extent, collects menus and toolbar buttons and
 * shows the object's pictures; while active, the menu bar merges the container's File and Window
 * menus with the object's groups. When the server ends, on_object_gone marks it gone, and
 * let_go_if_gone drops the channel at the start of the next command.
 */
#include "embedding_container.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include "automation/error.h"
#include "automation/literal.h"
#include "automation/local_server.h"
#include "automation/registry.h"
#include "output.h"
#include "script_words.h"

namespace corvhost {

using automation::EmbeddingChannel;

namespace {

// The whole word must be an integer: "12px" fails because stoi stops after 2 of 4 characters, and
// out-of-range values throw and are caught.
int number(const std::string& word) {
    try {
        size_t used = 0;
        const int n = std::stoi(word, &used);
        if (used == word.size()) return n;
    } catch (const std::exception&) {
    }
    fault("not a number: " + word);
}

// Where the object sits in the container's document.
constexpr QPoint kObjectPlace(16, 16);

// Hundredths of a millimetre to pixels at 96 dots per inch, and back.
int pixels(int himetric) { return (himetric * 96 + 1270) / 2540; }
// Both conversions round to the nearest value: 2540 hundredths of a millimetre give 96 pixels, and
// 100 pixels give (254000 + 48) / 96 = 2646, which pixels() turns back into 100.
int himetric(int pixels) { return (pixels * 2540 + 48) / 96; }

}  // namespace

// The object's place in the container's document: the object's picture while it is not active
// (its border around it), the server's in-place window while it is; mouse and keys that reach
// it go to the server while it is active.
class ObjectSite : public QWidget {
public:
    // Strong focus lets activate() give it the keyboard; drops are accepted at the widget, and
    // dragEnterEvent decides case by case.
    ObjectSite(QWidget* parent, EmbeddingContainer& container) : QWidget(parent), container_(container) {
        setObjectName("ObjectSite");
        setFocusPolicy(Qt::StrongFocus);
        setAcceptDrops(true);
    }
    // Pictures come from the server's "frame" messages; update() schedules a repaint with the new
    // one.
    void show_picture(QImage picture) {
        picture_ = std::move(picture);
        update();
    }
    void set_active(bool active) {
        active_ = active;
        // Leaving the active state drops the server's picture, so the next paint shows the white
        // place and its border again.
        if (!active) picture_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The server's picture shows only while active and once a frame has arrived; before the
        // first frame an active site still paints the white place.
        if (active_ && !picture_.isNull()) {
            painter.drawImage(0, 0, picture_);
            return;
        }
        // The item's own picture (its extent, on which the object draws nothing) and a thin
        // border that shows where the object is.
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override { mouse("press", e); }
    // Movement with the left button held is sent as "drag", any other movement as "move".
    void mouseMoveEvent(QMouseEvent* e) override { mouse(e->buttons() & Qt::LeftButton ? "drag" : "move", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse("release", e); }
    void keyPressEvent(QKeyEvent* e) override {
        // While inactive, keys get the default QWidget handling and nothing reaches the server.
        if (!active_) return QWidget::keyPressEvent(e);
        // The key is sent as its Qt key code, the modifiers as an int and the typed text encoded
        // for the channel.
        container_.send_input({"key", std::to_string(e->key()), std::to_string(static_cast<int>(e->modifiers())),
                               EmbeddingChannel::text(e->text().toStdString())});
    }

    // Files dragged over the place go to the object while it is active; the container's own
    // document takes no drops.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (active_ && e->mimeData()->hasUrls()) e->acceptProposedAction();
        else e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (active_ && e->mimeData()->hasUrls()) e->acceptProposedAction();
        else e->ignore();
    }
    void dropEvent(QDropEvent* e) override {
        if (!active_ || !e->mimeData()->hasUrls()) return e->ignore();
        std::vector<std::string> paths;
        for (const QUrl& url : e->mimeData()->urls())
            paths.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : url.toString().toStdString());
        e->acceptProposedAction();
        // The drop point is in the site's own coordinates, the same frame as mouse input.
        container_.send_drop(e->position().toPoint(), paths);
    }

private:
    void mouse(const char* kind, QMouseEvent* e) {
        // Mouse input is dropped while inactive; coordinates are relative to the site's top-left
        // corner.
        if (!active_) return;
        const QPoint at = e->position().toPoint();
        container_.send_input({"mouse", kind, std::to_string(at.x()), std::to_string(at.y())});
    }

    EmbeddingContainer& container_;
    QImage picture_;
    bool active_ = false;
};

EmbeddingContainer::EmbeddingContainer(QWidget& window) : window_(window) {}

// Tells a live server to close without waiting for a reply, drops the channel before the
// automation object, and deletes the frame together with the site and toolbar it holds.
EmbeddingContainer::~EmbeddingContainer() {
    if (channel_) channel_->send({"close"});
    channel_.reset();
    object_.reset();
    delete frame_;
}

// Returns false for verbs it does not own, so ControlHost goes on to its table. A server that
// ended during the previous command is let go first, so the checks below see no channel.
bool EmbeddingContainer::run(const Command& c) {
    let_go_if_gone();
    const std::string& v = c.verb;
    if (v == "insert") insert(c);
    else if (!channel_ && (v == "activate" || v == "deactivate" || v == "merged-menu" || v == "menu-item" ||
                           v == "toolbar-button" || v == "object-toolbar" || v == "show-object" || v == "object-menu" ||
                           v == "object-command" || v == "close-object" || v == "object-answer"))
        fault("no object: insert one first");
    else if (v == "activate") activate();
    else if (v == "deactivate") deactivate(true);
    else if (v == "merged-menu") print_menus("merged menu", merged_menus());
    else if (v == "menu-item") {
        if (c.words.size() != 1) fault("usage: menu-item ID");
        // Goes through choose(), so the item is looked up in the menus as merged right now.
        choose(number(c.words[0]));
    } else if (v == "toolbar-button") {
        if (c.words.size() != 1) fault("usage: toolbar-button ID");
        if (!toolbar_) fault("the object has no toolbar in the frame");
        const int id = number(c.words[0]);
        // Buttons are matched by the id build_toolbar stored as each action's data; a disabled one
        // prints a line instead of faulting, and trigger() runs the lambda that sends the command.
        for (QAction* action : toolbar_->actions()) {
            if (action->data().toInt() != id) continue;
            if (!action->isEnabled()) {
                print_line("button " + std::to_string(id) + " is disabled");
                return true;
            }
            action->trigger();
            return true;
        }
        // Reached only when no action carries the id.
        fault("no toolbar button " + std::to_string(id));
    } else if (v == "object-toolbar") {
        if (!c.words.empty()) fault("usage: object-toolbar");
        print_toolbar();
    } else if (v == "show-object") {
        channel_->send({"show"});
        // A missing reply prints an error line rather than faulting, so the script goes on.
        if (!await("shown")) print_line("error: the object did not show its window");
    } else if (v == "object-menu") print_menus("object window menu", window_menus_);
    else if (v == "object-command") {
        if (c.words.size() != 1) fault("usage: object-command ID");
        channel_->send({"command", c.words[0]});
        // Waits up to 300 ms for the object's new picture; the result is not checked.
        await("frame", 300);
    } else if (v == "object-answer") {
        if (c.words.size() != 2) fault("usage: object-answer file|messagebox|print|preview VALUE");
        // The value goes through path_word and is encoded for the channel before it is sent.
        const std::string value = path_word(c.words[1]);
        channel_->send({"answer", c.words[0], EmbeddingChannel::text(value)});
        if (!await("queued", 2000)) print_line("error: the object took no answer");
    } else if (v == "close-object") close_object();
    else return false;
    return true;
}

void EmbeddingContainer::insert(const Command& c) {
    // Accepts one word or three ("insert PROGID" or "insert PROGID W H"); two words or more than
    // three fault.
    if (c.words.empty() || c.words.size() == 2 || c.words.size() > 3) fault("usage: insert PROGID [W H]");
    // Only one object at a time: an existing one is closed before the new one starts.
    if (channel_) close_object();
    const std::string prog_id = c.words[0];
    const std::optional<automation::ClassEntry> entry = automation::Registry().find(prog_id);
    // An unregistered ProgID raises the automation error CannotCreateObject, not a script fault.
    if (!entry) throw automation::Error(automation::ErrorCode::CannotCreateObject);
    if (entry->program.empty()) fault(prog_id + " is not served by a program of its own");
    automation::EmbeddedServer server = automation::start_embedded_server(*entry);
    object_ = server.object;
    // Both callbacks capture this; the channel is owned by this container and reset before it goes
    // away.
    channel_ = std::make_unique<EmbeddingChannel>(
        server.channel_fd, [this](const Words& w) { on_message(w); }, [this] { on_object_gone(); });
    // The extent must arrive before the frame is built, since the default size of the site comes
    // from it.
    if (!await("extent")) fault("the object did not give its extent");

    frame_ = new QMainWindow(&window_);
    frame_->setWindowFlags(Qt::Widget);  // a main window is a top-level one unless told
    frame_->setObjectName("ContainerFrame");
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 246));
    page->setPalette(palette);
    frame_->setCentralWidget(page);
    site_ = new ObjectSite(page, *this);
    // The default size is the extent in pixels: an extent of 2540 by 1270 gives 96 by 48; explicit
    // W H replace it.
    QSize size(pixels(extent_.width()), pixels(extent_.height()));
    if (c.words.size() == 3) size = QSize(number(c.words[1]), number(c.words[2]));
    if (size.width() <= 0 || size.height() <= 0) fault("the object's size must be positive");
    site_->setGeometry(QRect(kObjectPlace, size));
    build_menu_bar();
    // The host window grows to hold the object and its margins but never shrinks: each dimension
    // keeps the larger of the current size and the need.
    const QSize window(std::max(window_.width(), size.width() + 2 * kObjectPlace.x() + 40),
                       std::max(window_.height(), size.height() + 2 * kObjectPlace.y() + 80));
    window_.resize(window);
    frame_->setGeometry(window_.rect());
    frame_->show();
    window_.setWindowTitle(QString::fromStdString("corvhost - " + prog_id));
    window_.show();
    // Lets the window lay out and show before the line is printed.
    QApplication::processEvents();
    print_line("inserted " + prog_id + " extent " + std::to_string(extent_.width()) + " " +
               std::to_string(extent_.height()) + " at " + std::to_string(size.width()) + "x" +
               std::to_string(size.height()));
}

void EmbeddingContainer::activate() {
    // The server is told the site's current size in pixels; no "activated" reply faults.
    channel_->send({"activate", std::to_string(site_->width()), std::to_string(site_->height())});
    if (!await("activated")) fault("the object did not activate in place");
    active_ = true;
    site_->set_active(true);
    site_->setFocus();
    // Rebuilt after active_ is set, so merged_menus() now includes the object's groups collected
    // while awaiting "activated"; the toolbar is built from object_toolbar_ the same way.
    build_menu_bar();
    build_toolbar();
    await("frame");
    const QPoint at = site_->mapTo(&window_, QPoint(0, 0));
    print_line("activated in place at " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
               std::to_string(site_->width()) + "x" + std::to_string(site_->height()));
}

void EmbeddingContainer::deactivate(bool tell_object) {
    // Does nothing when already inactive, so a second deactivation prints no second "deactivated".
    if (!active_) return;
    // tell_object is false when the server itself reported "deactivated", so the message is not
    // echoed back to it.
    if (tell_object && channel_) channel_->send({"deactivate"});
    active_ = false;
    site_->set_active(false);
    delete toolbar_;
    toolbar_ = nullptr;
    build_menu_bar();
    print_line("deactivated");
}

void EmbeddingContainer::close_object() {
    if (!channel_) return;
    // closing_ keeps on_object_gone from printing "object ended" when the server exits in answer
    // to "close".
    closing_ = true;
    deactivate(true);
    channel_->send({"close"});
    await("closed", 2000);
    closing_ = false;
    // gone_ is cleared because the channel is dropped here anyway; let_go_if_gone has nothing left
    // to do.
    gone_ = false;
    channel_.reset();
    object_.reset();  // the automation side: the server ends
    // The site is a child of the frame's page and is deleted with it, so site_ is only cleared.
    delete frame_;
    frame_ = nullptr;
    site_ = nullptr;
    print_line("object closed");
}

void EmbeddingContainer::send_input(const Words& words) {
    // Input after the server is gone is silently dropped.
    if (!channel_ || gone_) return;
    channel_->send(words);
    // After each input the container waits for the object's picture, then, if the object moved
    // itself meanwhile, for its new extent and picture.
    await("frame", 2000);
    await_placement();
}

void EmbeddingContainer::send_drop(QPoint at, const std::vector<std::string>& paths) {
    if (!channel_ || gone_) return;
    Words words{"drop", std::to_string(at.x()), std::to_string(at.y())};
    for (const std::string& path : paths) words.push_back(EmbeddingChannel::text(path));
    channel_->send(words);
    // A drop waits longer for its picture than plain input: 5000 ms against 2000.
    await("frame", 5000);
}

void EmbeddingContainer::await_placement() {
    // moved_ is set by change_position, so only input that made the object move waits for the
    // extra messages.
    if (!moved_) return;
    moved_ = false;
    // The object answers the new rectangle and extent in order; its picture at the new size
    // comes after them.
    if (await("extent", 2000)) await("frame", 2000);
}

void EmbeddingContainer::change_position(int dx, int dy, int width, int height) {
    // Runs on the server's "position" message: dx and dy are relative to the site's current place;
    // an inactive object or a non-positive size is ignored.
    if (!site_ || !active_ || width <= 0 || height <= 0) return;
    // The object stays inside the container's document: pulled past its top or left edge, it
    // stops there.
    QRect place(site_->pos() + QPoint(dx, dy), QSize(width, height));
    // setLeft and setTop keep the far edge, so the part pulled past is cut from the size: a site
    // at x 16 moved by -20 with width 100 ends at left 0 with width 96.
    if (place.left() < 0) place.setLeft(0);
    if (place.top() < 0) place.setTop(0);
    site_->setGeometry(place);
    fit_window();
    // The server gets the clamped size in pixels, then the same size as an extent; moved_ makes
    // the next send_input wait for its answers.
    channel_->send({"rects", std::to_string(place.width()), std::to_string(place.height())});
    channel_->send({"set-extent", std::to_string(himetric(place.width())), std::to_string(himetric(place.height()))});
    moved_ = true;
    const QPoint at = site_->mapTo(&window_, QPoint(0, 0));
    print_line("object position " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
               std::to_string(place.width()) + "x" + std::to_string(place.height()));
}

void EmbeddingContainer::fit_window() {
    // The window grows to show the whole object; it does not shrink under the user.
    const QRect place = site_->geometry();
    // The site's bottom-right corner in window coordinates; the window needs it plus the
    // kObjectPlace margin, plus one because bottomRight is the last pixel inside.
    const QPoint far = site_->parentWidget()->mapTo(&window_, place.bottomRight());
    const QSize needed(far.x() + kObjectPlace.x() + 1, far.y() + kObjectPlace.y() + 1);
    if (needed.width() > window_.width() || needed.height() > window_.height()) {
        // expandedTo keeps the larger of each dimension, so a window that is already wide enough
        // stays as it is.
        window_.resize(window_.size().expandedTo(needed));
        frame_->setGeometry(window_.rect());
    }
}

void EmbeddingContainer::choose(int id) {
    // Searches the menus as merged now; the first item with the id decides.
    for (const PullDown& menu : merged_menus()) {
        for (const MenuEntry& item : menu.items) {
            if (item.id != id) continue;
            if (!item.enabled) {
                print_line("menu item " + std::to_string(id) + " is disabled");
                return;
            }
            // The object's own items go to the server as a command; the container's items are
            // handled here: close the object, show it, or close and leave the application.
            if (menu.from_object) {
                channel_->send({"command", std::to_string(id)});
                await("frame", 1000);
            } else if (id == kCloseObject) close_object();
            else if (id == kShowObject) {
                channel_->send({"show"});
                await("shown");
            } else if (id == kExit) {
                close_object();
                QApplication::exit(0);
            }
            return;
        }
    }
    fault("no item " + std::to_string(id) + " in the menu bar");
}

bool EmbeddingContainer::await(const std::string& word, int timeout_ms) {
    // Returns false at once without a channel or after the server ended, without waiting.
    if (!channel_ || gone_) return false;
    return channel_->wait_for(word, timeout_ms).has_value();
}

void EmbeddingContainer::on_message(const Words& w) {
    const std::string& verb = w[0];
    // Menu lines go to window_menus_ while a "windowmenu" block is being collected, and to
    // object_menus_ otherwise.
    auto* menus = collecting_ == "windowmenu" ? &window_menus_ : &object_menus_;
    if (verb == "extent" && w.size() == 3) {
        extent_ = QSize(number(w[1]), number(w[2]));
        if (site_) print_line("object extent " + w[1] + " " + w[2]);
    } else if (verb == "position" && w.size() == 5) {
        change_position(number(w[1]), number(w[2]), number(w[3]), number(w[4]));
    } else if (verb == "menubar" || verb == "windowmenu") {
        // A "menubar" or "windowmenu" block starts its list afresh, so each block replaces the
        // previous one; "end" closes the block.
        collecting_ = verb;
        (verb == "menubar" ? object_menus_ : window_menus_).clear();
    } else if (verb == "toolbar") {
        collecting_ = verb;
        object_toolbar_.clear();
    } else if (verb == "group") {
        // An untitled pull-down marks a group boundary; merged_menus splits the object's menus
        // there.
        menus->push_back({"", {}, true});
    } else if (verb == "menu" && w.size() == 2) {
        menus->push_back({EmbeddingChannel::text_of(w[1]), {}, true});
    } else if (verb == "item" && w.size() == 4 && !menus->empty()) {
        menus->back().items.push_back({number(w[1]), EmbeddingChannel::text_of(w[2]), w[3] == "1"});
    } else if (verb == "separator") {
        if (collecting_ == "toolbar") object_toolbar_.push_back({});
        else if (!menus->empty()) menus->back().items.push_back({});
    } else if (verb == "button" && (w.size() == 4 || w.size() == 5)) {
        QImage picture;
        // "-" in the fifth word means a button with no picture; the picture otherwise arrives as
        // base64 PNG.
        if (w.size() == 5 && w[4] != "-")
            picture.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(w[4])), "PNG");
        object_toolbar_.push_back({number(w[1]), EmbeddingChannel::text_of(w[2]), w[3] == "1", picture});
    } else if (verb == "end") {
        collecting_.clear();
    } else if (verb == "frame" && w.size() == 4) {
        QImage picture;
        // The fourth word is the picture as base64 PNG; it is shown only while a site exists.
        picture.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(w[3])), "PNG");
        if (site_) site_->show_picture(picture);
    } else if (verb == "deactivated") {
        deactivate(false);
    } else if (verb == "toolbar-visible" && w.size() == 2) {
        if (toolbar_) toolbar_->setVisible(w[1] == "1");
        print_line(std::string("object toolbar ") + (w[1] == "1" ? "shown" : "hidden"));
    } else if (verb == "activated" || verb == "closed" || verb == "queued") {
    } else {
        // Any other message, including known verbs with an unexpected word count, is printed as
        // "object" plus its words.
        std::string text = "object";
        for (const std::string& word : w) text += " " + word;
        print_line(text);
    }
}

// Runs inside the channel's own handler, so the channel is not destroyed here; gone_ makes await
// return false at once and defers the release to let_go_if_gone.
void EmbeddingContainer::on_object_gone() {
    // The server ended (its Exit, or a save): the object's place shows it no more.
    active_ = false;
    if (site_) site_->set_active(false);
    delete toolbar_;
    toolbar_ = nullptr;
    if (!closing_) print_line("object ended");
    gone_ = true;  // let go of before the next command, never inside the channel's own handler
    // The menu bar drops the object's menus because active_ is now false.
    if (frame_) build_menu_bar();
}

void EmbeddingContainer::let_go_if_gone() {
    if (!gone_) return;
    gone_ = false;
    channel_.reset();
    object_.reset();
}

// While inactive, only the container's File and Window menus are offered.
std::vector<EmbeddingContainer::PullDown> EmbeddingContainer::merged_menus() const {
    const PullDown file{"&File", {{kCloseObject, "&Close Object"}, {}, {kExit, "E&xit"}}, false};
    const PullDown window{"&Window", {{kShowObject, "&Show Object"}}, false};
    if (!active_) return {file, window};
    // The object's menus come in three groups, parted by its two group separators: the first
    // goes after the container's File group, the second after its (empty) Container group, the
    // third after its Window group.
    std::vector<std::vector<PullDown>> groups(1);
    // Object menus [Edit, group, View, group, Help] give File, Edit, View, Window, Help; groups
    // beyond the third are cut off by resize(3), and missing ones are left empty.
    for (const PullDown& menu : object_menus_) {
        if (menu.title.empty()) groups.emplace_back();
        else groups.back().push_back(menu);
    }
    groups.resize(3);
    std::vector<PullDown> merged{file};
    merged.insert(merged.end(), groups[0].begin(), groups[0].end());
    merged.insert(merged.end(), groups[1].begin(), groups[1].end());
    merged.push_back(window);
    merged.insert(merged.end(), groups[2].begin(), groups[2].end());
    return merged;
}

// Rebuilds the whole bar from merged_menus(); each action calls choose() with its id, so the item
// is looked up again when it is triggered.
void EmbeddingContainer::build_menu_bar() {
    if (!frame_) return;
    QMenuBar* bar = frame_->menuBar();
    bar->clear();
    for (const PullDown& menu : merged_menus()) {
        QMenu* pull_down = bar->addMenu(QString::fromStdString(menu.title));
        for (const MenuEntry& item : menu.items) {
            if (item.id == 0) {
                pull_down->addSeparator();
                continue;
            }
            QAction* action = pull_down->addAction(QString::fromStdString(item.text));
            action->setEnabled(item.enabled);
            const int id = item.id;
            QObject::connect(action, &QAction::triggered, frame_, [this, id] { choose(id); });
        }
    }
}

void EmbeddingContainer::build_toolbar() {
    // Replaces any previous toolbar, so repeated activation leaves only one.
    delete toolbar_;
    toolbar_ = new QToolBar(frame_);
    toolbar_->setObjectName("ObjectToolbar");
    toolbar_->setIconSize(QSize(16, 15));
    for (const ToolbarButton& button : object_toolbar_) {
        if (button.id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        // A button with a picture shows it alone, its tooltip on hover; one without shows the
        // tooltip as its text.
        QAction* action = toolbar_->addAction(QString::fromStdString(button.tooltip));
        if (!button.picture.isNull()) action->setIcon(QIcon(QPixmap::fromImage(button.picture)));
        action->setData(button.id);
        action->setToolTip(QString::fromStdString(button.tooltip));
        action->setEnabled(button.enabled);
        const int id = button.id;
        // The channel is checked at trigger time because the server may have ended since the
        // toolbar was built.
        QObject::connect(action, &QAction::triggered, frame_, [this, id] {
            if (!channel_) return;
            channel_->send({"command", std::to_string(id)});
            await("frame", 1000);
        });
    }
    frame_->addToolBar(Qt::TopToolBarArea, toolbar_);
    toolbar_->show();
}

void EmbeddingContainer::print_toolbar() const {
    if (!toolbar_) fault("the object has no toolbar in the frame");
    // Processes pending events so the toolbar's visibility and button geometry are current before
    // they are read.
    QApplication::processEvents();
    print_line("toolbar " + std::to_string(object_toolbar_.size()) + " items" +
               (toolbar_->isVisible() ? "" : " hidden"));
    const QList<QAction*> actions = toolbar_->actions();
    // Actions and buttons are paired by index, and the loop stops at the shorter list.
    for (qsizetype i = 0; i < actions.size() && i < qsizetype(object_toolbar_.size()); ++i) {
        const ToolbarButton& button = object_toolbar_[std::size_t(i)];
        if (button.id == 0) {
            print_line("  separator");
            continue;
        }
        std::string line = "  button " + std::to_string(button.id) + " " +
                           automation::format_literal(automation::Variant(button.tooltip));
        if (!button.enabled) line += " disabled";
        line += button.picture.isNull() ? std::string(" text")
                                        : " picture " + std::to_string(button.picture.width()) + "x" +
                                              std::to_string(button.picture.height());
        // Where the button shows, in the window's coordinates.
        if (QWidget* shown = toolbar_->widgetForAction(actions[i])) {
            const QPoint at = shown->mapTo(&window_, QPoint(0, 0));
            line += " at " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
                    std::to_string(shown->width()) + "x" + std::to_string(shown->height());
        }
        print_line(line);
    }
}

// The header counts every entry, group markers included; untitled entries print as "group", titled
// ones say whether the object or the container supplied them.
void EmbeddingContainer::print_menus(const char* header, const std::vector<PullDown>& menus) const {
    print_line(std::string(header) + " " + std::to_string(menus.size()) + " menus");
    for (const PullDown& menu : menus) {
        if (menu.title.empty()) {
            print_line("  group");
            continue;
        }
        print_line("  menu \"" + menu.title + "\"" + (menu.from_object ? " object" : " container"));
        for (const MenuEntry& item : menu.items) {
            if (item.id == 0) print_line("    separator");
            else
                print_line("    item " + std::to_string(item.id) + " \"" + item.text + "\"" +
                           (item.enabled ? "" : " disabled"));
        }
    }
}

}  // namespace corvhost
