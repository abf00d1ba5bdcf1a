// corvhost as a container of an embedded object served by a program of its own: the object is
// inserted into the container's document by ProgID, activated in place (the server's in-place
// window shown in the container's window at the object's place, its menus merged with the
// container's at the two groups the server leaves open, its toolbar in the container's frame),
// deactivated, opened in the server's own window and closed. Input that reaches the object's
// place goes to the server.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/embedding_channel.h"
#include "command.h"

class QMainWindow;
class QToolBar;
class QWidget;

namespace corvhost {

class ObjectSite;

class EmbeddingContainer {
public:
    explicit EmbeddingContainer(QWidget& window);
    ~EmbeddingContainer();

    // True when the verb is one of the container's commands (and runs it).
    bool run(const Command& c);
    // The embedded object's automation side (nullptr when none is inserted).
    std::shared_ptr<automation::Dispatch> object() const { return gone_ ? nullptr : object_; }

    // Container menu ids (its File and Window groups).
    static constexpr int kCloseObject = 1001;
    static constexpr int kExit = 1002;
    static constexpr int kShowObject = 1003;

    // Used by the object's place: input for the server.
    void send_input(const automation::EmbeddingChannel::Words& words);
    // Used by the object's place: files dropped on it while the object is active.
    void send_drop(QPoint at, const std::vector<std::string>& paths);

private:
    struct MenuEntry {
        int id = 0;  // 0: separator
        std::string text;
        bool enabled = true;
    };
    // A button of the object's in-place toolbar: its command, tooltip and picture.
    struct ToolbarButton {
        int id = 0;  // 0: separator
        std::string tooltip;
        bool enabled = true;
        QImage picture;  // null: the button shows its tooltip as its text
    };
    struct PullDown {
        std::string title;
        std::vector<MenuEntry> items;
        bool from_object = false;
    };
    using Words = automation::EmbeddingChannel::Words;

    void insert(const Command& c);
    void activate();
    void deactivate(bool tell_object);
    void close_object();
    void choose(int id);
    void on_message(const Words& w);
    void on_object_gone();
    // The object asks to be moved and sized (its resize bar was pulled): the object's place
    // follows, and the object is given its new rectangle and extent.
    void change_position(int dx, int dy, int width, int height);
    void fit_window();
    // After input that moved the object, the object's answers and its new picture.
    void await_placement();
    void let_go_if_gone();
    void build_menu_bar();
    void build_toolbar();
    void print_toolbar() const;
    void print_menus(const char* header, const std::vector<PullDown>& menus) const;
    std::vector<PullDown> merged_menus() const;
    bool await(const std::string& word, int timeout_ms = 5000);

    QWidget& window_;
    QMainWindow* frame_ = nullptr;   // the container's document window, inside the host window
    ObjectSite* site_ = nullptr;
    QToolBar* toolbar_ = nullptr;    // the object's in-place toolbar, in the container's frame
    std::shared_ptr<automation::Dispatch> object_;
    std::unique_ptr<automation::EmbeddingChannel> channel_;
    QSize extent_;                   // the object's, in hundredths of a millimetre
    bool active_ = false;
    bool closing_ = false;           // the container is closing the object
    bool gone_ = false;              // the server ended; let go of at the next command
    bool moved_ = false;             // the object was given a new rectangle and has not shown it yet

    // What the object sends in parts (menus, toolbar) collects here until its "end".
    std::string collecting_;
    std::vector<PullDown> object_menus_;   // with empty titles for the group separators
    std::vector<PullDown> window_menus_;   // of the object's own window
    std::vector<ToolbarButton> object_toolbar_;
};

}  // namespace corvhost
