/*
 * Builds one fax file from a job's TIFF page files without converting them, for pages already in
 * fax form. prepare rejects any cover page, counts the pages of the readable inputs, then walks
 * each file's directories. It checks that each page is bilevel, 1728 pixels wide and within 4 rows
 * per inch of the job's resolution, then copies its rows into a Group 3 page of a temporary file.
 * Any failure removes the temporary file and returns only a message; success renames it over the
 * output path and returns the page count.
 */
#include "fax/engine/fax_file_only_preparer.h"

#include "os/whole_file.h"

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace fax {

namespace {

// Lets unique_ptr close a TIFF handle; unique_ptr never calls it for a null handle, so failed
// opens need nothing here.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Lines per inch of the page's rows, or 0 when the file does not say.
double rows_per_inch(TIFF* t) {
    float y = 0;
    uint16_t unit = RESUNIT_INCH;
    // A page with no YResolution tag gives 0, which prepare then reports as having 0 rows per
    // inch.
    if (!TIFFGetField(t, TIFFTAG_YRESOLUTION, &y)) return 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Centimetre units are scaled to inches, so 38.5 rows per cm becomes 97.79, within 4 of 98;
    // any other unit is taken as inches.
    return unit == RESUNIT_CENTIMETER ? y * 2.54 : y;
}

// A job's page file, opened only when it is a regular file: the job was checked when it was
// queued, but by its call the name may stand for a named pipe that would hold the engine.
TiffPtr open_page_file(const std::string& path) {
    const os::RegularFileOpen opened = os::open_regular_file(path);
    // Any status but Opened gives a null handle, which prepare reports as a file that cannot be
    // read.
    if (opened.status != os::RegularFileOpen::Status::Opened) return nullptr;
    TIFF* t = TIFFFdOpen(opened.fd, path.c_str(), "r");
    if (!t) ::close(opened.fd); // libtiff closes the descriptor only once it has opened
    return TiffPtr(t);
}

// Carries only the message; only the end of prepare sets ok and pages.
PrepareResult failure(const std::string& why) {
    PrepareResult r;
    r.error = why;
    return r;
}

} // namespace

PrepareResult FaxFileOnlyPreparer::prepare(const PrepareRequest& request) {
    if (!request.cover_page.empty())
        return failure("The cover page " + request.cover_page +
                       " needs the fax file converter; only fax pages can be sent here");
    if (request.files.empty()) return failure("There are no pages to send");
    // Resolution 0 asks for 98 rows per inch and any other value for 196; every page must match it
    // and each output page records it.
    const double wanted_rows = request.resolution == 0 ? 98 : 196;

    // The process id keeps two processes preparing the same output in separate temporary files;
    // the rename at the end replaces the output in one step.
    const std::string temp = request.output_path + ".part" + std::to_string(::getpid());
    // The pages are for this user only: the file is made private before libtiff writes it.
    if (const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    TiffPtr out(TIFFOpen(temp.c_str(), "w"));
    if (!out) {
        std::remove(temp.c_str());
        return failure("The fax file " + request.output_path + " cannot be written");
    }

    // This total feeds only the page-number tags; a file that fails to open adds nothing here and
    // is rejected by the next loop.
    int total = 0;
    for (const std::string& file : request.files) {
        TiffPtr in(open_page_file(file));
        if (in) total += TIFFNumberOfDirectories(in.get());
    }
    int page = 0;
    for (const std::string& file : request.files) {
        TiffPtr in(open_page_file(file));
        if (!in) {
            out.reset();
            std::remove(temp.c_str());
            return failure("The file " + file + " cannot be read as a TIFF file");
        }
        // Each TIFF directory is one page; the loop ends when TIFFReadDirectory finds no next
        // directory.
        do {
            uint32_t width = 0, length = 0;
            // These starting values stay when a tag is absent and libtiff gives no default for it.
            uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE;
            TIFFGetField(in.get(), TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(in.get(), TIFFTAG_IMAGELENGTH, &length);
            TIFFGetFieldDefaulted(in.get(), TIFFTAG_BITSPERSAMPLE, &bits);
            TIFFGetFieldDefaulted(in.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
            TIFFGetFieldDefaulted(in.get(), TIFFTAG_PHOTOMETRIC, &photometric);
            const double rows = rows_per_inch(in.get());
            std::string fault;
            // Only the first fault is reported: a 2-bit page that is also too narrow is reported
            // as not bilevel.
            if (bits != 1 || samples != 1)
                fault = "is not bilevel";
            else if (width != 1728)
                fault = "is " + std::to_string(width) + " pixels wide, not 1728";
            else if (std::fabs(rows - wanted_rows) > 4)
                fault = "has " + std::to_string(std::lround(rows)) + " rows per inch, the job asks " +
                        std::to_string(static_cast<int>(wanted_rows));
            if (!fault.empty()) {
                out.reset();
                std::remove(temp.c_str());
                // TIFFCurrentDirectory counts from 0, so a file's first page is reported as Page
                // 1.
                return failure("Page " + std::to_string(TIFFCurrentDirectory(in.get()) + 1) + " of " +
                               file + " " + fault + "; only fax pages can be sent here");
            }
            TIFF* o = out.get();
            // Every output page is written as Group 3 2D, white-is-zero, with X resolution 204 and
            // the job's Y resolution, whatever the input's compression.
            TIFFSetField(o, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(o, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(o, TIFFTAG_IMAGELENGTH, length);
            TIFFSetField(o, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(o, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(o, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
            TIFFSetField(o, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS);
            TIFFSetField(o, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
            TIFFSetField(o, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(o, TIFFTAG_XRESOLUTION, 204.0);
            TIFFSetField(o, TIFFTAG_YRESOLUTION, wanted_rows);
            TIFFSetField(o, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(o, TIFFTAG_ROWSPERSTRIP, length);
            // Pages are numbered from 0 across all input files, out of the total counted above.
            TIFFSetField(o, TIFFTAG_PAGENUMBER, page, total);
            // Sized from the input's scanline: a 1728-pixel 1-bit page gives 1728 / 8 = 216 bytes,
            // the same as an output row.
            std::vector<unsigned char> row(TIFFScanlineSize(in.get()));
            for (uint32_t y = 0; y < length; ++y) {
                if (TIFFReadScanline(in.get(), row.data(), y, 0) < 0) {
                    out.reset();
                    std::remove(temp.c_str());
                    return failure("The file " + file + " has a page that cannot be decoded");
                }
                // Black-is-zero rows are inverted byte by byte so that every output row matches
                // the white-is-zero tag written above.
                if (photometric == PHOTOMETRIC_MINISBLACK)
                    for (auto& b : row) b = static_cast<unsigned char>(~b);
                if (TIFFWriteScanline(o, row.data(), y, 0) < 0) {
                    out.reset();
                    std::remove(temp.c_str());
                    return failure("The fax file " + request.output_path + " cannot be written");
                }
            }
            if (!TIFFWriteDirectory(o)) {
                out.reset();
                std::remove(temp.c_str());
                return failure("The fax file " + request.output_path + " cannot be written");
            }
            ++page;
        } while (TIFFReadDirectory(in.get()));
    }
    // Closing first lets libtiff finish writing the file before it takes the output's name.
    out.reset();
    if (std::rename(temp.c_str(), request.output_path.c_str()) != 0) {
        std::remove(temp.c_str());
        return failure("The fax file " + request.output_path + " cannot be written");
    }
    PrepareResult r;
    r.ok = true;
    r.pages = page;
    return r;
}

} // namespace fax
