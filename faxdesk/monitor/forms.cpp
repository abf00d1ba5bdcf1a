#include "forms.h"

#include <vector>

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

std::string DialogFilter(const std::string& nulFilter) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : nulFilter) {
        if (c == '\0') {
            if (part.empty()) break;  // the closing NUL
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    std::string out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out += parts[i] + "|" + parts[i + 1] + "|";
    return out + "|";
}

}  // namespace faxdesk
