#include "pick_file.h"

#include <QApplication>

#include "ui/dialogs.h"

namespace faxdesk {

std::string DialogFilter(const std::string& filter) {
    std::string result;
    std::size_t start = 0;
    while (start < filter.size()) {
        std::size_t end = filter.find('\0', start);
        if (end == std::string::npos) end = filter.size();
        if (end == start) break;  // the closing 0
        result += filter.substr(start, end - start);
        result += '|';
        start = end + 1;
    }
    return result + "|";
}

std::string PickFile(const std::string& filter) {
    ui::FileDialogRequest request;
    request.title = "Open Image File";
    request.filter = DialogFilter(filter);
    auto chosen = ui::Dialogs().GetOpenFileName(QApplication::activeWindow(), request);
    if (!chosen) return {};
    // A path ends at its first character 0, as the dialog's buffer would end it.
    return chosen->substr(0, chosen->find('\0'));
}

}  // namespace faxdesk
