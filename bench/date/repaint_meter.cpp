/*
 * Times a key until the next paint of the watched widget or any widget inside it. The constructor
 * installs an event filter on the whole application, and eventFilter only raises m_painted without
 * ever consuming an event. KeyToPaint clears the flag, sends a press and a release straight to the
 * focus widget, then runs the event loop until the flag rises or a second has passed. Median drops
 * the -1 misses before it takes the middle value.
 */
#include "repaint_meter.h"

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

RepaintMeter::RepaintMeter(QWidget& watched) : m_watched(watched) { qApp->installEventFilter(this); }

RepaintMeter::~RepaintMeter() { qApp->removeEventFilter(this); }

bool RepaintMeter::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && (widget == &m_watched || m_watched.isAncestorOf(widget))) m_painted = true;
    }
    return false;
}

double RepaintMeter::KeyToPaint(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return -1;
    // Events already queued are handled before the flag is cleared, so a paint left over from
    // earlier work is not counted for this key.
    QApplication::processEvents();
    m_painted = false;
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    while (!m_painted && timer.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return m_painted ? static_cast<double>(timer.nsecsElapsed()) / 1000.0 : -1;
}

double RepaintMeter::Median(std::vector<double> values) {
    // With every sample a miss, the list is empty and -1 comes back.
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
