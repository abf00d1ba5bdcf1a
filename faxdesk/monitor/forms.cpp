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

void UnloadForm(QWidget* form) {
    if (!form) return;
    form->close();
    form->setObjectName(QString());
    form->deleteLater();
}


}  // namespace faxdesk
