/*
 * Parses command words into mouse and key input. Coordinates must be whole integers, and button
 * and modifier words are matched with names_equal. Key names go through a fixed table, F1 to F24
 * and single printable characters. A quoted word is parsed as a literal and typed one character at
 * a time. Otherwise modifiers joined by '+' come before the key name, and text is attached only
 * when neither Ctrl nor Alt is held.
 */
#include "input_words.h"

#include <cctype>
#include <map>
#include <stdexcept>

#include "automation/literal.h"
#include "automation/type_info.h"

namespace corvhost {
namespace {

using automation::names_equal;

int number(const std::string& word) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Trailing characters are refused, so "10px" throws rather than reading 10. The exceptions
    // stoi throws for out-of-range or non-numeric words end here as well.
    if (used == 0 || used != word.size()) throw std::invalid_argument("not a number: " + word);
    return value;
}

Qt::Key named_key(const std::string& name) {
    static const std::map<std::string, Qt::Key> keys = {
        {"tab", Qt::Key_Tab},         {"enter", Qt::Key_Return},      {"return", Qt::Key_Return},
        {"escape", Qt::Key_Escape},   {"esc", Qt::Key_Escape},        {"delete", Qt::Key_Delete},
        {"del", Qt::Key_Delete},      {"backspace", Qt::Key_Backspace}, {"insert", Qt::Key_Insert},
        {"space", Qt::Key_Space},     {"up", Qt::Key_Up},             {"down", Qt::Key_Down},
        {"left", Qt::Key_Left},       {"right", Qt::Key_Right},       {"home", Qt::Key_Home},
        {"end", Qt::Key_End},         {"pageup", Qt::Key_PageUp},     {"pagedown", Qt::Key_PageDown},
        {"menu", Qt::Key_Menu},
    };
    std::string lower;
    // Lower-casing first makes "Tab", "TAB" and "tab" the same key.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const auto it = keys.find(lower); it != keys.end()) return it->second;
    if (lower.size() >= 2 && lower[0] == 'f') {
        const int n = std::atoi(lower.c_str() + 1);
        // The round trip through to_string rejects forms that atoi would accept, so "f01" and
        // "f1x" throw while "f12" gives Key_F12.
        if (n >= 1 && n <= 24 && std::to_string(n) == lower.substr(1))
            return static_cast<Qt::Key>(Qt::Key_F1 + n - 1);
    }
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        // A single printable character is uppercased, so "a" and "A" both give Key_A; a space or a
        // control character does not pass this test.
        if (c > 0x20 && c < 0x7F) return static_cast<Qt::Key>(c);  // Qt's codes are ASCII here
    }
    throw std::invalid_argument("unknown key: " + name);
}

// The key code and text a typed character gives.
KeyPress key_of_character(QChar c) {
    if (c == u' ') return {Qt::Key_Space, QStringLiteral(" ")};
    if (c == u'\n') return {Qt::Key_Return, QStringLiteral("\r")};
    if (c == u'\t') return {Qt::Key_Tab, QStringLiteral("\t")};
    // Other characters below 0x7F use their uppercase code as the key. Anything beyond gets
    // Key_unknown but still carries its text.
    if (c.unicode() < 0x7F) return {static_cast<Qt::Key>(c.toUpper().unicode()), QString(c)};
    return {Qt::Key_unknown, QString(c)};
}

}  // namespace

MouseInput parse_mouse(const std::vector<std::string>& words) {
    // The two coordinates come first. Each extra word either chooses the button, where the last
    // one wins, or adds a modifier.
    if (words.size() < 2) throw std::invalid_argument("expected X Y");
    MouseInput input;
    input.position = QPoint(number(words[0]), number(words[1]));
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (names_equal(w, "left")) input.button = Qt::LeftButton;
        else if (names_equal(w, "right")) input.button = Qt::RightButton;
        else if (names_equal(w, "middle")) input.button = Qt::MiddleButton;
        else if (names_equal(w, "ctrl")) input.modifiers |= Qt::ControlModifier;
        else if (names_equal(w, "shift")) input.modifiers |= Qt::ShiftModifier;
        else if (names_equal(w, "alt")) input.modifiers |= Qt::AltModifier;
        else throw std::invalid_argument("unknown mouse word: " + w);
    }
    return input;
}

std::vector<KeyPress> parse_key(const std::string& word) {
    std::vector<KeyPress> presses;
    if (!word.empty() && word.front() == '"') {
        const QString text = QString::fromStdString(automation::parse_literal(word).to_string());
        for (QChar c : text) presses.push_back(key_of_character(c));
        return presses;
    }
    KeyPress press;
    std::string rest = word;
    // Splits only at a '+' that has something after it. So "ctrl+shift+F10" yields two modifiers,
    // and "ctrl++" yields Ctrl with the '+' key, Key_Plus.
    for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        const std::string modifier = rest.substr(0, plus);
        if (names_equal(modifier, "ctrl")) press.modifiers |= Qt::ControlModifier;
        else if (names_equal(modifier, "shift")) press.modifiers |= Qt::ShiftModifier;
        else if (names_equal(modifier, "alt")) press.modifiers |= Qt::AltModifier;
        else throw std::invalid_argument("unknown modifier: " + modifier);
        rest = rest.substr(plus + 1);
    }
    press.code = named_key(rest);
    // Presses with Ctrl or Alt carry no text. Otherwise a single character carries itself,
    // uppercased under Shift, and Space, Return and Tab carry their own characters. For example,
    // "shift+a" gives Key_A with the text "A".
    if (!(press.modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        if (rest.size() == 1) {
            press.text = QString(QChar(rest[0]));
            if (press.modifiers & Qt::ShiftModifier) press.text = press.text.toUpper();
        } else if (press.code == Qt::Key_Space) {
            press.text = QStringLiteral(" ");
        } else if (press.code == Qt::Key_Return) {
            press.text = QStringLiteral("\r");
        } else if (press.code == Qt::Key_Tab) {
            press.text = QStringLiteral("\t");
        }
    }
    presses.push_back(std::move(press));
    return presses;
}

}  // namespace corvhost
