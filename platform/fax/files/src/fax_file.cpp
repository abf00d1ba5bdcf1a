/*
 * Holds bilevel pages in memory and moves them to and from TIFF Class F files through libtiff. The
 * writer codes each page into a temporary file as its rows arrive, numbered with a total still
 * unknown. commit copies the coded strips unchanged into a second temporary file carrying "n of
 * total" numbers, then renames that over the target. The reader checks every page's shape once
 * when it opens, so read_page only decodes rows.
 */
#include "fax/fax_file.h"

#include "temp_path.h"
#include "tiff_handle.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fax {

void FaxPage::resize(int rows) {
    rows_ = rows;
    // The added bytes are zero, which is white since 1 means black. Shrinking drops the bottom
    // rows.
    bits_.resize(static_cast<std::size_t>(rows) * kRowBytes, 0);
}

namespace {

void set_page_tags(TIFF* tif, int rows, Resolution resolution, int number, int total) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kPageWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS);
    // MINISWHITE matches FaxPage's 1 = black, so rows are written without inverting.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(kXResolution));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(lines_per_inch(resolution)));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // One strip holds the whole page, which is what lets commit copy a page as its strip 0 alone.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(number), static_cast<uint16_t>(total));
    TIFFSetField(tif, TIFFTAG_CLEANFAXDATA, CLEANFAXDATA_CLEAN);
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Corvane fax");
}

} // namespace

struct FaxFileWriter::Tiff {
    detail::TiffHandle handle;
};

FaxFileWriter::FaxFileWriter(const std::string& path, Resolution resolution)
    : path_(path), resolution_(resolution), tiff_(std::make_unique<Tiff>()) {
    temp_path_ = detail::make_temp_beside(path_);
    // A constructor that throws runs no destructor, so the half-made temporary file is removed
    // here.
    if (temp_path_.empty() || !tiff_->handle.open(temp_path_, "w")) {
        if (!temp_path_.empty()) std::remove(temp_path_.c_str());
        temp_path_.clear();
        throw FileError(path_ + ": cannot write the fax file (" +
                        detail::folder_of(path_) + " is not a writable folder)");
    }
}

FaxFileWriter::~FaxFileWriter() {
    tiff_->handle.close();
    // Until a commit succeeds, both temporaries are removed and any existing target is left as it
    // was. After a commit nothing is removed.
    if (!committed_) {
        if (!temp_path_.empty()) std::remove(temp_path_.c_str());
        if (!numbered_path_.empty()) std::remove(numbered_path_.c_str());
    }
}

void FaxFileWriter::begin_page(int rows) {
    if (rows <= 0) throw FileError(path_ + ": a fax page needs at least one row");
    // The page is numbered from 0 with a total of 0 for now; commit writes the real total.
    set_page_tags(tiff_->handle.get(), rows, resolution_, pages_, 0);
    page_rows_ = rows;
    rows_written_ = 0;
    in_page_ = true;
}

void FaxFileWriter::put_row(const std::uint8_t* packed) {
    // Rows must come between begin_page and end_page, no more than the page was begun with. The
    // row index given to libtiff is the count written so far.
    if (!in_page_ || rows_written_ >= page_rows_) throw FileError(path_ + ": row outside a page");
    if (TIFFWriteScanline(tiff_->handle.get(), const_cast<std::uint8_t*>(packed),
                          static_cast<uint32_t>(rows_written_), 0) < 0)
        throw FileError(tiff_->handle.describe(path_, "cannot write a page row"));
    ++rows_written_;
}

void FaxFileWriter::end_page() {
    if (!in_page_ || rows_written_ != page_rows_) throw FileError(path_ + ": page ended early");
    if (!TIFFWriteDirectory(tiff_->handle.get()))
        throw FileError(tiff_->handle.describe(path_, "cannot write a page"));
    in_page_ = false;
    ++pages_;
}

void FaxFileWriter::put_page(const FaxPage& page) {
    begin_page(page.rows());
    for (int y = 0; y < page.rows(); ++y) put_row(page.row(y));
    end_page();
}

// The page count is known only at the end: the coded pages are copied as they are into a second
// temporary file whose page numbers say "n of total", which then replaces the target.
void FaxFileWriter::commit() {
    // An open page or an empty file leaves the target untouched, and the destructor removes the
    // temporaries.
    if (in_page_) throw FileError(path_ + ": page ended early");
    if (pages_ == 0) throw FileError(path_ + ": a fax file needs at least one page");
    // Closing flushes the last directory, so the file can be reopened for reading.
    tiff_->handle.close();
    detail::TiffHandle in, out;
    if (!in.open(temp_path_, "r")) throw FileError(in.describe(path_, "cannot read back the pages"));
    numbered_path_ = detail::make_temp_beside(path_);
    if (numbered_path_.empty() || !out.open(numbered_path_, "w"))
        throw FileError(path_ + ": cannot write the fax file");
    std::vector<unsigned char> strip;
    // Each page is read back as its single raw strip and written out byte for byte. Nothing is
    // decoded or coded again; only the tags change.
    for (int page = 0; page < pages_; ++page) {
        if (!TIFFSetDirectory(in.get(), static_cast<tdir_t>(page)))
            throw FileError(in.describe(path_, "cannot read back a page"));
        uint32_t rows = 0;
        TIFFGetField(in.get(), TIFFTAG_IMAGELENGTH, &rows);
        set_page_tags(out.get(), static_cast<int>(rows), resolution_, page, pages_);
        const tmsize_t size = static_cast<tmsize_t>(TIFFRawStripSize(in.get(), 0));
        if (size < 0) throw FileError(in.describe(path_, "cannot read back a page"));
        strip.resize(static_cast<std::size_t>(size));
        if (TIFFReadRawStrip(in.get(), 0, strip.data(), size) != size ||
            TIFFWriteRawStrip(out.get(), 0, strip.data(), size) != size ||
            !TIFFWriteDirectory(out.get()))
            throw FileError(out.describe(path_, "cannot write a page"));
    }
    in.close();
    out.close();
    std::error_code failed;
    // If the rename fails, both temporaries are still recorded and go when the writer is
    // destroyed.
    std::filesystem::rename(numbered_path_, path_, failed);
    if (failed) throw FileError(path_ + ": cannot put the fax file in place (" + failed.message() + ")");
    std::remove(temp_path_.c_str());
    committed_ = true;
}

struct FaxFileReader::Tiff {
    detail::TiffHandle handle;
};

namespace {

// The most rows the current page can have: a page is held whole, so no more than libtiff
// would allocate at once; and each row coded by the fax codes (Modified Huffman, Group 3,
// Group 4) takes at least one bit, so a page so coded has no more rows than eight times its
// bytes: a few hundred bytes cannot make a page of three billion rows.
std::uint64_t max_rows(TIFF* tif) {
    // Without fax coding, the bound is the largest single allocation divided by 216 bytes per row.
    // With fax coding, a page whose strips hold 300 bytes in all may claim at most 2400 rows.
    std::uint64_t most = static_cast<std::uint64_t>(detail::TiffHandle::kMaxSingleAllocation) / kRowBytes;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
        compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW) {
        std::uint64_t bytes = 0;
        for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tif); ++strip) bytes += TIFFGetStrileByteCount(tif, strip);
        most = std::min(most, bytes * 8);
    }
    return most;
}

} // namespace

FaxFileReader::FaxFileReader(const std::string& path) : path_(path), tiff_(std::make_unique<Tiff>()) {
    if (!tiff_->handle.open(path_, "r"))
        throw FileError(tiff_->handle.describe(path_, "cannot read the fax file"));
    TIFF* tif = tiff_->handle.get();
    do {
        uint32_t width = 0, rows = 0;
        uint16_t bits = 1, samples = 1;
        float yres = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &rows);
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        // Every directory must be a bilevel page 1728 pixels wide with at least one row, or the
        // whole file is refused. Messages count pages from 1.
        if (width != kPageWidth || bits != 1 || samples != 1 || rows == 0)
            throw FileError(path_ + ": not a fax file (page " + std::to_string(pages_.size() + 1) +
                            " is not a bilevel page 1728 pixels wide)");
        if (rows > max_rows(tif))
            throw FileError(path_ + ": page " + std::to_string(pages_.size() + 1) + " claims " + std::to_string(rows) +
                            " rows, more than its data can hold");
        FaxPageInfo info;
        info.rows = static_cast<int>(rows);
        // Without a usable vertical resolution the page stays Fine. Centimetre units are turned
        // into inches first, so 77.17 per cm becomes about 196. Anything under 150 counts as
        // Normal, as 98 does.
        if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && yres > 0) {
            uint16_t unit = RESUNIT_INCH;
            TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
            if (unit == RESUNIT_CENTIMETER) yres *= 2.54f;
            info.resolution = yres < 150 ? Resolution::Normal : Resolution::Fine;
        }
        pages_.push_back(info);
    } while (TIFFReadDirectory(tif));
}

FaxFileReader::~FaxFileReader() = default;

FaxPage FaxFileReader::read_page(int page) {
    const FaxPageInfo& page_info = info(page);
    TIFF* tif = tiff_->handle.get();
    // Scanlines come from the current directory, so the page's directory is chosen first.
    if (!TIFFSetDirectory(tif, static_cast<tdir_t>(page)))
        throw FileError(tiff_->handle.describe(path_, "cannot read page " + std::to_string(page + 1)));
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    FaxPage result(page_info.rows);
    for (int y = 0; y < page_info.rows; ++y) {
        if (TIFFReadScanline(tif, result.row(y), static_cast<uint32_t>(y), 0) < 0)
            throw FileError(tiff_->handle.describe(path_, "page " + std::to_string(page + 1) + " is damaged"));
        // In a MINISBLACK page a set bit is white, so each byte is inverted to give 1 = black.
        if (photometric == PHOTOMETRIC_MINISBLACK)
            for (int i = 0; i < kRowBytes; ++i) result.row(y)[i] = static_cast<std::uint8_t>(~result.row(y)[i]);
    }
    return result;
}

} // namespace fax
