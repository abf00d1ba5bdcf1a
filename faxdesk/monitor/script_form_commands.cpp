/*
 * Carries out the script commands that act on the monitor's secondary forms. Each command finds
 * its widget by name through FindControl, then drives it by setting state and emitting the signals
 * a user action would, or by sending synthesized mouse events, or prints a one-line description
 * through the print callback. RunFormCommand returns false for a command word it does not know, so
 * the caller can try other command sets; a missing widget or argument, a non-numeric number or a
 * widget of the wrong type throws runtime_error. The clock command replaces the process clock with
 * a fixed FakeClock kept in a static.
 */
#include "script_form_commands.h"

#include <ctime>
#include <memory>
#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include "forms.h"
#include "os/fake_clock.h"

namespace faxdesk {

namespace {

// Throws instead of returning null, so every command can use the result directly.
QWidget* Find(const std::string& name) {
    if (QWidget* w = FindControl(name)) return w;
    throw std::runtime_error("no window " + name);
}

// Only later words are bounds-checked; w[0] is read unchecked, so callers pass a non-empty vector.
const std::string& Arg(const std::vector<std::string>& w, std::size_t i) {
    if (i >= w.size()) throw std::runtime_error("missing argument " + std::to_string(i));
    return w[i];
}

// The changed button is left for presses and releases and none for moves; buttons is the held
// state after the event, so a release passes NoButton.
void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

}  // namespace

bool RunFormCommand(const std::vector<std::string>& w, const std::function<void(const std::string&)>& print) {
    const std::string& c = w[0];
    // setCurrentIndex alone emits only currentIndexChanged; emitting activated as well runs the
    // handlers that react to a user's pick.
    if (c == "pickat") {
        auto* box = qobject_cast<QComboBox*>(Find(Arg(w, 1)));
        if (!box) throw std::runtime_error(w[1] + " is not a choice box");
        const int i = std::stoi(Arg(w, 2));
        box->setCurrentIndex(i);
        emit box->activated(i);
    } else if (c == "press" || c == "dblpress") {
        QWidget* t = Find(Arg(w, 1));
        QPoint at = t->rect().center();
        // Clicks on a list go to its viewport, where items are hit-tested: a ROW that has an item
        // gets its centre, otherwise the point 2 px in from the viewport's bottom-left corner.
        if (auto* list = qobject_cast<QListWidget*>(t)) {
            t = list->viewport();
            at = w.size() > 2 && list->item(std::stoi(w[2])) ? list->visualItemRect(list->item(std::stoi(w[2]))).center()
                                                              : QPoint(2, t->height() - 2);
        }
        Mouse(t, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(t, QEvent::MouseButtonRelease, at, Qt::NoButton);
        // A double click is sent as press, release, double-click, release, the sequence a real
        // double click produces.
        if (c == "dblpress") {
            Mouse(t, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
            Mouse(t, QEvent::MouseButtonRelease, at, Qt::NoButton);
        }
    } else if (c == "hover") {
        QWidget* t = Find(Arg(w, 1));
        Mouse(t, QEvent::MouseMove, t->rect().center(), Qt::NoButton);
    } else if (c == "tooltip") {
        const std::string& name = Arg(w, 1);
        // The tool tip is printed between quotes with no escaping.
        print(name + " tooltip \"" + Find(name)->toolTip().toStdString() + "\"");
    } else if (c == "state") {
        QWidget* t = Find(Arg(w, 1));
        std::string line = w[1] + (t->isEnabled() ? " enabled" : " disabled");
        // Checked state is reported only for checkable buttons.
        if (auto* b = qobject_cast<QAbstractButton*>(t); b && b->isCheckable())
            line += b->isChecked() ? ", checked" : ", unchecked";
        if (auto* box = qobject_cast<QComboBox*>(t)) {
            std::string items;
            for (int i = 0; i < box->count(); ++i) items += (i ? " | " : "") + box->itemText(i).toStdString();
            line += ", entries \"" + items + "\", shows \"" + box->currentText().toStdString() + "\"";
        }
        // Reports -1 both with no current item and when the current item is not selected.
        if (auto* list = qobject_cast<QListWidget*>(t))
            line += ", selected " + std::to_string(list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1);
        print(line);
    } else if (c == "tick") {
        // The timer is found as a named QTimer child of the named form; a stopped timer is
        // reported and not fired.
        auto* timer = Find(Arg(w, 1))->findChild<QTimer*>(QString::fromStdString(Arg(w, 2)));
        if (!timer) throw std::runtime_error("no timer " + w[2]);
        // Invoking timeout directly runs its connected slots once, synchronously, without touching
        // the timer's schedule.
        if (!timer->isActive()) print(w[2] + " is off");
        else QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    } else if (c == "clock") {
        std::tm tm{};
        if (!strptime(Arg(w, 1).c_str(), "%Y-%m-%d %H:%M:%S", &tm)) throw std::runtime_error("not a time: " + w[1]);
        // -1 lets mktime work out daylight saving for the given local time.
        tm.tm_isdst = -1;
        // The clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
        constexpr auto reach = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::duration::max()).count();
        const std::time_t t = std::mktime(&tm);
        // Times outside the clock's range are refused before from_time_t, which would overflow the
        // nanosecond count.
        if (t > reach || t < -reach) throw std::runtime_error("not a time the clock holds: " + w[1]);
        // Static so the clock outlives this call; each clock command replaces the previous one.
        static std::unique_ptr<os::FakeClock> clock;
        clock = std::make_unique<os::FakeClock>(std::chrono::system_clock::from_time_t(t));
        os::use_clock(clock.get());
    } else {
        // The only path that returns false, leaving the command to the caller.
        return false;
    }
    return true;
}

}  // namespace faxdesk
