// The send form's list of files to fax, refilled from the shared send list.
#pragma once

#include <string>
#include <vector>

class QListWidget;

namespace faxdesk {

// The parts of a "+"-joined send list that name an existing file, in order; empty parts and
// parts whose file is gone are left out.
std::vector<std::string> ExistingListFiles(const std::string& faxFileList);

// Empties lbFiles and adds ExistingListFiles(faxFileList); the send list itself is unchanged.
void FillFileList(QListWidget& lbFiles, const std::string& faxFileList);

}  // namespace faxdesk
