#include "document_automation.h"

#include "cvnwhite_doc.h"

namespace cvnwhite {

CCvnwhiteAutomation::CCvnwhiteAutomation(CCvnwhiteDoc& doc) : DispatchObject("ICvnwhite"), doc_(doc) {
  // The result is 0 either way; a page that cannot be loaded is reported in a message box and
  // the page open before stays. The document's path name and title are not changed.
  members().method(kOpenPicture, "OpenPicture", {"path"}, [this](std::string path) -> int32_t {
    doc_.OnOpenDocument(path);
    return 0;
  });
}

}  // namespace cvnwhite
