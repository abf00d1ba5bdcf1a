/*
 * Checks each part of a '+'-joined list with stat and shows the files that survive in a list
 * widget.
 */
#include "file_list.h"

#include <sys/stat.h>

#include <QListWidget>
#include <QString>

namespace faxdesk {
namespace {

bool FileExists(const std::string& path) {
    struct stat info {};
    // An empty part fails before stat is called, and a folder or a broken link counts as missing.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<std::string> ExistingListFiles(const std::string& faxFileList) {
    std::vector<std::string> files;
    std::size_t start = 0;
    // Using <= makes the loop read the last part too: for "a+" it reads "a", then the empty part
    // at 2, then stops when start reaches 3.
    while (start <= faxFileList.size()) {
        std::size_t plus = faxFileList.find('+', start);
        if (plus == std::string::npos) plus = faxFileList.size();
        std::string part = faxFileList.substr(start, plus - start);
        if (FileExists(part)) files.push_back(std::move(part));
        start = plus + 1;
    }
    return files;
}

void FillFileList(QListWidget& lbFiles, const std::string& faxFileList) {
    lbFiles.clear();
    for (const std::string& file : ExistingListFiles(faxFileList))
        lbFiles.addItem(QString::fromStdString(file));
}

}  // namespace faxdesk
