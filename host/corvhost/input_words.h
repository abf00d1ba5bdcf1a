// The words of corvhost's mouse and key commands read into the input they describe, apart
// from sending it, so that reading a script needs no window.
#pragma once

#include <string>
#include <vector>

#include <QPoint>
#include <QString>
#include <Qt>

namespace corvhost {

struct MouseInput {
    QPoint position;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// "X Y [left|right|middle] [ctrl] [shift] [alt]"; throws std::invalid_argument.
MouseInput parse_mouse(const std::vector<std::string>& words);

// One key press and release: the key code, the text it types (empty for keys that type none)
// and the modifiers held.
struct KeyPress {
    Qt::Key code = Qt::Key_unknown;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The presses of a key word: a name ("Tab", "ctrl+C", "shift+F10", "Down", "a") gives one, a
// quoted text one for each of its characters. Throws std::invalid_argument for an unknown name
// or modifier and for a malformed quoted text.
std::vector<KeyPress> parse_key(const std::string& word);

}  // namespace corvhost
