/*
 * Finds loaded windows and their controls by object name, and unloads forms by clearing that name.
 * An empty object name marks an unloaded form, so both lookups pass over it until it is deleted.
 */
#include "forms.h"

#include <QApplication>
#include <QWidget>

namespace faxdesk {

QWidget* FindForm(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == wanted) return window;
    return nullptr;
}

QWidget* FindControl(const std::string& name) {
    // Text before the first dot names the form and the rest names the control. For example,
    // "frmMain.tbTo" finds the main window's tbTo, searched through all its descendants.
    if (const auto dot = name.find('.'); dot != std::string::npos) {
        QWidget* form = FindForm(name.substr(0, dot));
        return form ? form->findChild<QWidget*>(QString::fromStdString(name.substr(dot + 1))) : nullptr;
    }
    const QString wanted = QString::fromStdString(name);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName().isEmpty()) continue;  // an unloaded form, deleted once its events are done
        if (top->objectName() == wanted) return top;
        for (QWidget* w : top->findChildren<QWidget*>(wanted))
            if (!w->window()->objectName().isEmpty()) return w;
    }
    return nullptr;
}

void UnloadForm(QWidget* form) {
    if (!form) return;
    form->close();
    // Clearing the name takes effect at once, while the deletion waits for the event loop.
    form->setObjectName(QString());
    form->deleteLater();
}


}  // namespace faxdesk
