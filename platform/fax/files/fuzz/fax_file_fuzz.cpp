// Any bytes as a fax file (".fmf": what the fax layer writes for a job, and the received faxes
// it keeps): FaxFileReader, as the viewer and the preparer read them, gives pages of the rows
// it announced or a FileError naming the file; the TIFF page reader, as an import reads them,
// gives pages the normaliser turns into fax pages or a FileError. Never a crash, a leak or
// another exception.
#include <string>

#include "checked_pages.h"
#include "checked_source.h"
#include "fax/fax_file.h"
#include "fax/page_source.h"
#include "memory_file.h"

namespace {

void read_as_fax_file(const std::string& path) {
    try {
        fax::FaxFileReader reader(path);
        if (reader.page_count() < 1) __builtin_trap();
        for (int i = 0; i < reader.page_count(); ++i) {
            const fax::FaxPageInfo& info = reader.info(i);
            if (info.rows <= 0) __builtin_trap();
            const fax::FaxPage page = reader.read_page(i);
            if (page.rows() != info.rows) __builtin_trap();
        }
    } catch (const fax::FileError& e) {
        if (std::string(e.what()).find(path) == std::string::npos) __builtin_trap();
    }
}

void import_as_pages(const std::string& path) {
    try {
        fuzzing::CheckedSource source(fax::open_page_source(path));
        if (source.read_all(500'000) < 1) __builtin_trap();
    } catch (const fax::FileError&) {
    }
    fuzzing::CheckedPages pages;
    try {
        fuzzing::CheckedSource source(fax::open_page_source(path));
        if (fax::normalise_pages(source, pages) != pages.pages()) __builtin_trap();
        if (source.pages() < 1) __builtin_trap();
    } catch (const fax::FileError&) {
    } catch (const fuzzing::Enough&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::write_input(data, size, "fax.fmf");
    read_as_fax_file(path);
    import_as_pages(path);
    return 0;
}
