#pragma once
// What a reception leaves when the engine stops in the middle of it (killed, or the machine
// went down): the fax file it was writing, to which each page is added whole, its directory
// last, as the page ends.
#include <string>

namespace fax {

struct CutReception {
    int pages = 0;          // the whole pages at the file's start
    std::string remote_id;  // the calling station as the file's pages name it, when they do
};

// Keeps the whole pages of such a file: the leading pages whose directory and coded rows read
// back whole. When a damaged page follows them (the engine stopped while it wrote one), the
// file is written anew through `scratch` (a free name in the same folder) with the whole pages
// only, so that every reader sees a sound fax file. pages is 0 when no page is whole (the file
// is then left for the caller to remove).
CutReception keep_whole_pages(const std::string& path, const std::string& scratch);

} // namespace fax
