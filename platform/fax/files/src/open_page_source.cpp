/*
 * Picks a page reader by the file's extension, compared without regard to case, after checking
 * that the path names an existing regular file; any other extension is refused with a FileError
 * naming the file.
 */
#include "sources.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fax {

std::unique_ptr<PageSource> open_page_source(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw FileError(path + ": no such file");
    if (!S_ISREG(st.st_mode)) throw FileError(path + ": not a file");
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // .fmf and .fmp go to the TIFF reader too, so "page.FMF" and "scan.tif" take the same path.
    if (ext == ".tif" || ext == ".tiff" || ext == ".fmf" || ext == ".fmp") return detail::open_tiff_source(path);
    if (ext == ".bmp") return detail::open_image_source(path);
    if (ext == ".pcx") return detail::open_pcx_source(path);
    if (ext == ".dcx") return detail::open_dcx_source(path);
    if (ext == ".txt") return detail::open_text_source(path);
    throw FileError(path + ": not a kind of file that can be faxed (TIFF, BMP, PCX, DCX, text or fax files)");
}

} // namespace fax
