// Any bytes as a print job's PDF, read as the print capture reads it: every page poppler draws
// has a size and the fax resolution, its rows are read on their own and then normalised into
// fax pages. A damaged or locked file is a FileError naming it; never a crash, a leak, another
// exception or a page drawn larger than the memory a fax page may take.
#include <string>

#include "checked_pages.h"
#include "checked_source.h"
#include "fax/fax_file.h"
#include "memory_file.h"
#include "pdf_source.h"

namespace {

void check_fault(const fax::FileError& e, const std::string& path) {
    const std::string what = e.what();
    // The reader names the file; the normaliser speaks of the page it is given.
    if (what.find(path) == std::string::npos && what.rfind("a page", 0) != 0) __builtin_trap();
}

void check_page(const fuzzing::CheckedSource& source) {
    if (source.pages() == 0) return;
    const fax::SourcePageInfo& info = source.info();
    if (info.xres != fax::kXResolution || info.yres != fax::kFineLines || info.bilevel) __builtin_trap();
}

void read_rows(const std::string& path) {
    try {
        fuzzing::CheckedSource source(fax::open_pdf_source(path));
        source.read_all(4'000'000);
        check_page(source);
    } catch (const fax::FileError& e) {
        check_fault(e, path);
    }
}

void normalise(const std::string& path) {
    fuzzing::CheckedPages pages;
    try {
        fuzzing::CheckedSource source(fax::open_pdf_source(path));
        try {
            if (fax::normalise_pages(source, pages) != pages.pages() || pages.pages() < 1) __builtin_trap();
        } catch (const fuzzing::Enough&) {
        }
        check_page(source);
    } catch (const fax::FileError& e) {
        check_fault(e, path);
    }
}

}  // namespace

// Fontconfig keeps a little of the configuration it loads once, when poppler first looks for a
// font, without a pointer to it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::write_input(data, size, "job.pdf");
    read_rows(path);
    normalise(path);
    return 0;
}
