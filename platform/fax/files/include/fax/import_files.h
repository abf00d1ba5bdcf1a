#pragma once
// Conversion of page files into one fax file at fine resolution.
#include <string>
#include <vector>

namespace fax {

struct ImportResult {
    bool ok = false;
    int pages = 0;
    std::string error; // names the file that could not be read or written
};

// The paths of a "+"-joined list; empty entries are dropped.
std::vector<std::string> split_file_list(const std::string& joined);

// Converts every file of inputs ("a+b+...": TIFF, BMP, PCX, DCX, text and fax files, in any
// case of extension) into the fax file fax_file, pages in order. A file that cannot be read is an
// error naming it, and then nothing is written.
ImportResult import_files(const std::string& fax_file, const std::string& inputs);
ImportResult import_files(const std::string& fax_file, const std::vector<std::string>& inputs);

} // namespace fax
