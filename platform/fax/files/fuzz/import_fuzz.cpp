// A fax import (ImportFiles) of up to four files of any kinds: the input is the files one after
// the other, each a byte choosing its extension, two bytes giving its length (little-endian; the
// last file takes the rest) and its bytes. An import that succeeds
// writes a fine fax file of exactly the pages and rows that each file gives when it is read
// alone, in order; one that fails names the first file that cannot be read alone and leaves the
// fax file that stood before as it was. Never a crash, a leak or an exception.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fax/fax_file.h"
#include "fax/import_files.h"
#include "fax/page_sink.h"
#include "fax/page_source.h"
#include "memory_file.h"

namespace {

const char* const kExtensions[] = {".tif", ".bmp", ".pcx", ".dcx", ".txt", ".fmf", ".TIF", ".Bmp", ".dat"};
const std::string kBefore = "the fax file that stood before";

// Counts the rows of each page the normaliser writes, keeping none of them.
class RowCounts : public fax::PageSink {
public:
    void begin_page(int rows) override { rows_.push_back(rows); }
    void put_row(const std::uint8_t*) override {}
    void end_page() override {}
    std::vector<int> rows_;
};

// The pages of one file read alone, or false when it cannot be read.
bool read_alone(const std::string& path, RowCounts& counts) {
    try {
        auto source = fax::open_page_source(path);
        fax::normalise_pages(*source, counts);
        return true;
    } catch (const fax::FileError&) {
        return false;
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> files;
    size_t at = 0;
    while (at < size && files.size() < 4) {
        const unsigned kind = data[at++];
        size_t length = size - at;
        if (files.size() < 3 && length >= 2) {
            length = std::min<size_t>(data[at] | data[at + 1] << 8, length - 2);
            at += 2;
        }
        const std::string name = "in" + std::to_string(files.size()) + kExtensions[kind % std::size(kExtensions)];
        files.push_back(fuzzing::write_input(data + at, length, name.c_str()));
        at += length;
    }
    if (files.empty()) return 0;
    const std::string out = fuzzing::write_input(reinterpret_cast<const uint8_t*>(kBefore.data()), kBefore.size(), "out.fmf");

    RowCounts alone;
    std::string first_bad;
    for (const std::string& file : files) {
        if (!read_alone(file, alone)) {
            first_bad = file;
            break;
        }
    }

    const fax::ImportResult result = fax::import_files(out, files);
    if (result.ok != first_bad.empty()) __builtin_trap();
    if (!result.ok) {
        // The error names the file that cannot be read, and nothing was written.
        if (result.error.rfind(first_bad + ":", 0) != 0) __builtin_trap();
        if (read_file(out) != kBefore) __builtin_trap();
    } else {
        if (result.pages != static_cast<int>(alone.rows_.size())) __builtin_trap();
        fax::FaxFileReader reader(out);
        if (reader.page_count() != result.pages) __builtin_trap();
        for (int p = 0; p < reader.page_count(); ++p) {
            const fax::FaxPageInfo& info = reader.info(p);
            if (info.rows != alone.rows_[static_cast<std::size_t>(p)] || info.resolution != fax::Resolution::Fine)
                __builtin_trap();
        }
    }
    for (const std::string& file : files) std::remove(file.c_str());
    std::remove(out.c_str());
    return 0;
}
