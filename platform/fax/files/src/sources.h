#pragma once
// The readers behind open_page_source, one per kind of file.
#include "fax/fax_file.h"
#include "fax/page_source.h"

#include <memory>
#include <string>

namespace fax::detail {

std::unique_ptr<PageSource> open_tiff_source(const std::string& path);
std::unique_ptr<PageSource> open_image_source(const std::string& path); // BMP
std::unique_ptr<PageSource> open_pcx_source(const std::string& path);
std::unique_ptr<PageSource> open_dcx_source(const std::string& path);
std::unique_ptr<PageSource> open_text_source(const std::string& path);

} // namespace fax::detail
