#pragma once
// Fax files (".fmf", ".fmp"): multi-page TIFF Class F, 1728 pixels wide, 204 dpi across and
// 98 (normal) or 196 (fine) lines per inch, Group 3 two-dimensional coding, each page numbered.
// Written whole: the pages go to a temporary file in the target's folder, renamed over the
// target only when the last page is in.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fax {

constexpr int kPageWidth = 1728;           // pixels across a fax page
constexpr int kRowBytes = kPageWidth / 8;  // one packed row, 1 = black
constexpr double kXResolution = 204.0;
constexpr double kFineLines = 196.0;
constexpr double kNormalLines = 98.0;

enum class Resolution { Normal = 0, Fine = 1 };

inline double lines_per_inch(Resolution r) {
    return r == Resolution::Fine ? kFineLines : kNormalLines;
}

// A fault that names the file it concerns.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One bilevel fax page held whole: rows of kRowBytes bytes, most significant bit leftmost,
// 1 = black.
class FaxPage {
public:
    explicit FaxPage(int rows = 0) : rows_(rows), bits_(static_cast<std::size_t>(rows) * kRowBytes) {}
    int rows() const { return rows_; }
    std::uint8_t* row(int y) { return bits_.data() + static_cast<std::size_t>(y) * kRowBytes; }
    const std::uint8_t* row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * kRowBytes; }
    bool black(int x, int y) const { return (row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
    void set_black(int x, int y) { row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7)); }
    // Rows added at the bottom (white) or removed from it.
    void resize(int rows);

private:
    int rows_;
    std::vector<std::uint8_t> bits_;
};

// Writes a fax file page by page, row by row.
class FaxFileWriter {
public:
    // Opens a temporary file beside path; FileError naming path when that folder cannot be
    // written.
    FaxFileWriter(const std::string& path, Resolution resolution);
    ~FaxFileWriter(); // an uncommitted file is removed, the target left as it was
    FaxFileWriter(const FaxFileWriter&) = delete;
    FaxFileWriter& operator=(const FaxFileWriter&) = delete;

    void begin_page(int rows);
    void put_row(const std::uint8_t* packed); // kRowBytes bytes
    void end_page();
    void put_page(const FaxPage& page);

    int pages() const { return pages_; }
    // Numbers the pages (n of total), moves the file into place; FileError when that fails.
    void commit();

private:
    struct Tiff;
    std::string path_, temp_path_, numbered_path_;
    Resolution resolution_;
    std::unique_ptr<Tiff> tiff_;
    int pages_ = 0, page_rows_ = 0, rows_written_ = 0;
    bool in_page_ = false, committed_ = false;
};

struct FaxPageInfo {
    int rows = 0;
    Resolution resolution = Resolution::Fine;
};

// Reads the pages of a fax file (or of any bilevel TIFF 1728 pixels wide).
class FaxFileReader {
public:
    explicit FaxFileReader(const std::string& path); // FileError naming path
    ~FaxFileReader();
    FaxFileReader(const FaxFileReader&) = delete;
    FaxFileReader& operator=(const FaxFileReader&) = delete;

    int page_count() const { return static_cast<int>(pages_.size()); }
    const FaxPageInfo& info(int page) const { return pages_.at(static_cast<std::size_t>(page)); }
    FaxPage read_page(int page);

private:
    struct Tiff;
    std::string path_;
    std::unique_ptr<Tiff> tiff_;
    std::vector<FaxPageInfo> pages_;
};

} // namespace fax
