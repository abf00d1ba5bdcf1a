// Mouse and keyboard input for the control, sent the way the window system sends it (to the
// top-level window, which routes it to the widget under the pointer, the mouse grabber or the
// focus widget), so that capture, focus and pop-ups behave as they do for a person.
#pragma once

#include <string>
#include <vector>

#include <QPoint>

#include "input_words.h"

class QWidget;

namespace corvhost {

class InputSimulator {
public:
    explicit InputSimulator(QWidget& window) : window_(window) {}

    void click(const MouseInput& input);
    void double_click(const MouseInput& input);
    void press(const MouseInput& input);
    void release(const MouseInput& input);
    void move(const MouseInput& input);
    // Press at `from`, moves in even steps, release at `to`, with the input's button.
    void drag(const MouseInput& from, QPoint to);
    // Local files dragged to the point and dropped there, as the window system delivers a drop
    // (to the widget under the point that takes drops). Prints nothing; returns whether a
    // widget took the drop.
    bool drop(QPoint at, const std::vector<std::string>& paths);
    // A key by name ("Tab", "ctrl+C", "shift+F10", "Down", "a") or, quoted, a text typed one
    // character after the other. Throws std::invalid_argument for an unknown name.
    void key(const std::string& word);

private:
    QWidget& window_;
};

}  // namespace corvhost
