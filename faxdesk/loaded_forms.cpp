/*
 * Scans the application's top-level widgets and compares each object name case-sensitively with
 * the requested name, returning on the first match.
 */
#include "loaded_forms.h"

#include <QApplication>
#include <QWidget>

namespace faxdesk {

bool IsFormLoaded(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName().compare(wanted, Qt::CaseSensitive) == 0) return true;
    return false;
}

}  // namespace faxdesk
