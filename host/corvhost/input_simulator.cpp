/*
 * Turns parsed mouse and key input into events delivered through QTest to the control's top-level
 * QWindow. Qt then routes them to the widget under the point, the mouse grabber or the focus
 * widget. A drop is built as enter, move and drop events carrying local file URLs. Each call
 * throws std::invalid_argument when the control has no native window yet.
 */
#include "input_simulator.h"

#include <stdexcept>

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace corvhost {
namespace {

QWindow* handle_of(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!handle) throw std::invalid_argument("the control has no window on screen");
    return handle;
}

}  // namespace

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
    // Each intermediate point is the offset scaled by i/8, rounded by QPoint's division, so the
    // last step lands exactly on `to` before the release.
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
    // A move that no widget accepted ends with a leave event, so the target can drop any drag
    // feedback, and no drop is sent.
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
    // Each press is a full press and release with its text; a quoted word gives one press per
    // character.
    for (const KeyPress& press : parse_key(word))
        QTest::sendKeyEvent(QTest::Click, window, press.code, press.text, press.modifiers);
}

}  // namespace corvhost
