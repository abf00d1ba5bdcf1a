#pragma once
// PDF pages rendered by poppler at the fax page's resolution, one page at a time, in bands of
// rows no wider than a fax page.
#include "fax/page_source.h"

#include <memory>
#include <string>

namespace fax {

std::unique_ptr<PageSource> open_pdf_source(const std::string& path);

} // namespace fax
