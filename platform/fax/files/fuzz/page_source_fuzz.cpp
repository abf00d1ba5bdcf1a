// One reader of the fax files (chosen by the file name the target is built with: PCX, DCX, BMP
// or text) on any bytes: read row by row on its own, then again through the normaliser into fax
// pages. A damaged file is a FileError naming it, never a crash, a leak, another exception or
// a page without size; the pages keep to the reader's kind (one page from a PCX or BMP file,
// 1728-pixel fine letter pages from text).
#include <string>

#include "checked_pages.h"
#include "checked_source.h"
#include "fax/page_source.h"
#include "fax/text_layout.h"
#include "memory_file.h"

namespace {

const std::string kName = CORV_FUZZ_FILE_NAME;
const std::string kKind = kName.substr(kName.rfind('.'));

void check_fault(const fax::FileError& e, const std::string& path) {
    const std::string what = e.what();
    // A reader names the file; the normaliser speaks of the page it is given.
    if (what.find(path) == std::string::npos && what.rfind("a page", 0) != 0) __builtin_trap();
}

void check_kind(const fuzzing::CheckedSource& source, bool whole) {
    if (whole && source.pages() < 1) __builtin_trap();  // a file that opens has a page
    if ((kKind == ".pcx" || kKind == ".bmp") && source.pages() > 1) __builtin_trap();
    const fax::SourcePageInfo& info = source.info();
    if (kKind == ".txt" && source.pages() > 0 &&
        (info.width != fax::kPageWidth || info.height != fax::kLetterRows || !info.bilevel))
        __builtin_trap();
}

void read_rows(const std::string& path) {
    std::unique_ptr<fuzzing::CheckedSource> source;
    bool whole = false;
    try {
        source = std::make_unique<fuzzing::CheckedSource>(fax::open_page_source(path));
        // A text page's rows are drawn whole when the page is opened; reading them is a copy.
        source->read_all(kKind == ".txt" ? 20'000 : 500'000);
        whole = true;
    } catch (const fax::FileError& e) {
        check_fault(e, path);
    }
    if (source) check_kind(*source, whole);
}

void normalise(const std::string& path) {
    std::unique_ptr<fuzzing::CheckedSource> source;
    fuzzing::CheckedPages pages;
    bool whole = false;
    try {
        source = std::make_unique<fuzzing::CheckedSource>(fax::open_page_source(path));
        if (fax::normalise_pages(*source, pages) != pages.pages()) __builtin_trap();
        whole = true;
    } catch (const fax::FileError& e) {
        check_fault(e, path);
    } catch (const fuzzing::Enough&) {
    }
    if (source) check_kind(*source, whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::write_input(data, size, CORV_FUZZ_FILE_NAME);
    read_rows(path);
    normalise(path);
    return 0;
}
