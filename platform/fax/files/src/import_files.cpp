/*
 * Converts a list of files, given as a vector or as one string joined with '+', into a single fine
 * fax file. Each input is first checked to exist and be a regular file. After that the writer is
 * created, and each input is opened as a page source and normalised page by page into it. The
 * writer is committed once every input has converted. A FileError is returned as the error text,
 * prefixed by the file in hand.
 */
#include "fax/import_files.h"

#include "fax/fax_file.h"
#include "fax/page_sink.h"
#include "fax/page_source.h"

#include <sys/stat.h>

namespace fax {

// Empty items are dropped, so "a.tif++b.bmp+" gives two files and an empty string gives none.
std::vector<std::string> split_file_list(const std::string& joined) {
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t plus = joined.find('+', start);
        const std::string item = joined.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (!item.empty()) files.push_back(item);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return files;
}

ImportResult import_files(const std::string& fax_file, const std::string& inputs) {
    return import_files(fax_file, split_file_list(inputs));
}

ImportResult import_files(const std::string& fax_file, const std::vector<std::string>& inputs) {
    ImportResult result;
    if (inputs.empty()) {
        result.error = fax_file + ": no files to convert";
        return result;
    }
    // Every file is looked at before anything is written, so that a missing one is reported
    // without work.
    for (const std::string& input : inputs) {
        struct stat st {};
        if (::stat(input.c_str(), &st) != 0) {
            result.error = input + ": no such file";
            return result;
        }
        if (!S_ISREG(st.st_mode)) {
            result.error = input + ": not a regular file";
            return result;
        }
    }
    // current names the file being converted so an error can be prefixed with it; it returns to
    // fax_file for the commit.
    std::string current = fax_file;
    try {
        FaxFileWriter writer(fax_file, Resolution::Fine);
        FaxFileSink sink(writer);
        for (const std::string& input : inputs) {
            current = input;
            auto source = open_page_source(input);
            normalise_pages(*source, sink);
        }
        current = fax_file;
        writer.commit();
        result.pages = writer.pages();
        result.ok = true;
    } catch (const FileError& e) {
        const std::string what = e.what();
        result.error = what.rfind(current, 0) == 0 ? what : current + ": " + what;
    }
    return result;
}

} // namespace fax
