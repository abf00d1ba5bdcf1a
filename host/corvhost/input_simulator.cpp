#include "input_simulator.h"

#include <map>
#include <stdexcept>

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "automation/literal.h"
#include "automation/type_info.h"

namespace corvhost {
namespace {

using automation::names_equal;

QWindow* handle_of(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!handle) throw std::invalid_argument("the control has no window on screen");
    return handle;
}

int number(const std::string& word) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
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
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const auto it = keys.find(lower); it != keys.end()) return it->second;
    if (lower.size() >= 2 && lower[0] == 'f') {
        const int n = std::atoi(lower.c_str() + 1);
        if (n >= 1 && n <= 24 && std::to_string(n) == lower.substr(1))
            return static_cast<Qt::Key>(Qt::Key_F1 + n - 1);
    }
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c > 0x20 && c < 0x7F) return static_cast<Qt::Key>(c);  // Qt's codes are ASCII here
    }
    throw std::invalid_argument("unknown key: " + name);
}

// The key code and text a typed character gives.
std::pair<Qt::Key, QString> key_of_character(QChar c) {
    if (c == u' ') return {Qt::Key_Space, QStringLiteral(" ")};
    if (c == u'\n') return {Qt::Key_Return, QStringLiteral("\r")};
    if (c == u'\t') return {Qt::Key_Tab, QStringLiteral("\t")};
    if (c.unicode() < 0x7F) return {static_cast<Qt::Key>(c.toUpper().unicode()), QString(c)};
    return {Qt::Key_unknown, QString(c)};
}

}  // namespace

MouseInput parse_mouse(const std::vector<std::string>& words) {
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

void InputSimulator::click(const MouseInput& s) {
    QTest::mouseClick(handle_of(window_), s.button, s.modifiers, s.position);
}

void InputSimulator::double_click(const MouseInput& s) {
    QTest::mouseDClick(handle_of(window_), s.button, s.modifiers, s.position);
}

void InputSimulator::press(const MouseInput& s) {
    QTest::mousePress(handle_of(window_), s.button, s.modifiers, s.position);
}

void InputSimulator::release(const MouseInput& s) {
    QTest::mouseRelease(handle_of(window_), s.button, s.modifiers, s.position);
}

void InputSimulator::move(const MouseInput& s) { QTest::mouseMove(handle_of(window_), s.position); }

void InputSimulator::drag(const MouseInput& from, QPoint to) {
    QWindow* window = handle_of(window_);
    QTest::mousePress(window, from.button, from.modifiers, from.position);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(window, from.position + (to - from.position) * i / kSteps);
    QTest::mouseRelease(window, from.button, from.modifiers, to);
}

bool InputSimulator::drop(QPoint at, const std::vector<std::string>& paths) {
    QWindow* window = handle_of(window_);
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath()));
    data.setUrls(urls);
    // The widget window finds the widget under the point that takes drops, as for a drop the
    // window system reports.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &over);
    if (!over.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(window, &leave);
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

void InputSimulator::key(const std::string& word) {
    QWindow* window = handle_of(window_);
    if (!word.empty() && word.front() == '"') {
        const QString text = QString::fromStdString(automation::parse_literal(word).to_string());
        for (QChar c : text) {
            const auto [code, typed] = key_of_character(c);
            QTest::sendKeyEvent(QTest::Click, window, code, typed, Qt::NoModifier);
        }
        return;
    }
    Qt::KeyboardModifiers modifiers;
    std::string rest = word;
    for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        const std::string modifier = rest.substr(0, plus);
        if (names_equal(modifier, "ctrl")) modifiers |= Qt::ControlModifier;
        else if (names_equal(modifier, "shift")) modifiers |= Qt::ShiftModifier;
        else if (names_equal(modifier, "alt")) modifiers |= Qt::AltModifier;
        else throw std::invalid_argument("unknown modifier: " + modifier);
        rest = rest.substr(plus + 1);
    }
    const Qt::Key code = named_key(rest);
    QString text;
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        if (rest.size() == 1) {
            text = QString(QChar(rest[0]));
            if (modifiers & Qt::ShiftModifier) text = text.toUpper();
        } else if (code == Qt::Key_Space) {
            text = QStringLiteral(" ");
        } else if (code == Qt::Key_Return) {
            text = QStringLiteral("\r");
        } else if (code == Qt::Key_Tab) {
            text = QStringLiteral("\t");
        }
    }
    QTest::sendKeyEvent(QTest::Click, window, code, text, modifiers);
}

}  // namespace corvhost
