/*
 * Builds one outgoing fax file from a request. The listed files are first normalised into fine
 * pages in a temporary fax file beside the output. The cover page is then rendered once that page
 * count is known. Finally the cover pages and then the file pages are written to the output, each
 * optionally topped by a rendered banner and halved to normal resolution when asked. Any FileError
 * becomes the result's error text, prefixed by the file named in current; the temporary file is
 * removed when its holder goes out of scope, whether the job succeeds or fails.
 */
#include "fax/fax_page_preparer.h"

#include "fax/banner.h"
#include "fax/cover_page.h"
#include "fax/fax_file.h"
#include "fax/page_sink.h"
#include "fax/page_source.h"
#include "temp_path.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace fax {

// Halves the line count by OR-ing each pair of fine rows, so a pixel black in either row stays
// black; a fine page of 5 rows gives 3 normal rows, the last copied from fine row 4 alone.
FaxPage to_normal_resolution(const FaxPage& fine) {
    FaxPage normal((fine.rows() + 1) / 2);
    for (int y = 0; y < normal.rows(); ++y) {
        std::uint8_t* out = normal.row(y);
        std::memcpy(out, fine.row(2 * y), kRowBytes);
        if (2 * y + 1 < fine.rows()) {
            const std::uint8_t* second = fine.row(2 * y + 1);
            for (int i = 0; i < kRowBytes; ++i) out[i] |= second[i];
        }
    }
    return normal;
}

namespace {

// The fine pages of the job, held in a temporary fax file beside the output until the banner and
// the resolution are applied.
class RemovedFile {
public:
    explicit RemovedFile(std::string path) : path_(std::move(path)) {}
    // An empty path means no temporary file was made, so nothing is removed.
    ~RemovedFile() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Stacks the banner band above the page: the result is band rows plus page rows tall, so a banner
// lengthens each page rather than covering its top.
FaxPage with_banner(const FaxPage& page, const FaxPage& band) {
    FaxPage out(band.rows() + page.rows());
    std::memcpy(out.row(0), band.row(0), static_cast<std::size_t>(band.rows()) * kRowBytes);
    std::memcpy(out.row(band.rows()), page.row(0), static_cast<std::size_t>(page.rows()) * kRowBytes);
    return out;
}

} // namespace

PrepareResult FaxPagePreparer::prepare(const PrepareRequest& request) {
    PrepareResult result;
    // These checks run before any file is touched: there must be an output path, something to
    // send, and a resolution of 0 or 1.
    if (request.output_path.empty()) {
        result.error = "no output file for the fax";
        return result;
    }
    if (request.files.empty() && request.cover_page.empty()) {
        result.error = request.output_path + ": nothing to send (no cover page and no files)";
        return result;
    }
    if (request.resolution != 0 && request.resolution != 1) {
        result.error = request.output_path + ": resolution " + std::to_string(request.resolution) +
                       " is neither 0 (204x98) nor 1 (204x196)";
        return result;
    }
    // current names the file being worked on, so that a FileError caught below can be prefixed
    // with it.
    std::string current = request.output_path;
    try {
        std::optional<CoverPage> cover;
        if (!request.cover_page.empty()) {
            current = request.cover_page;
            // The cover page is loaded before any file is converted, so a bad cover page fails
            // before any conversion work.
            cover = CoverPage::load(request.cover_page);
        }
        // The files first, into fine pages; the cover page needs their count.
        RemovedFile fine_pages(detail::make_temp_beside(request.output_path));
        // An empty path from make_temp_beside means no temporary file could be made in the
        // output's folder.
        if (fine_pages.path().empty())
            throw FileError(request.output_path + ": cannot write the fax file (" +
                            detail::folder_of(request.output_path) + " is not a writable folder)");
        int file_pages = 0;
        if (!request.files.empty()) {
            // A FileError from any file skips the commit below, and fine_pages still removes the
            // temporary file on the way out.
            FaxFileWriter fine(fine_pages.path(), Resolution::Fine);
            FaxFileSink sink(fine);
            for (const std::string& file : request.files) {
                current = file;
                auto source = open_page_source(file);
                normalise_pages(*source, sink);
            }
            current = request.output_path;
            fine.commit();
            file_pages = fine.pages();
        }
        std::vector<FaxPage> cover_pages;
        if (cover) {
            current = request.cover_page;
            CoverFields fields = request.cover;
            const int estimated = 1 + file_pages;
            if (fields.pages == 0) fields.pages = estimated;
            cover_pages = cover->render(fields);
            // The estimate assumes a one-page cover: with 4 file pages the cover first says 5, and
            // if it renders as 2 pages it is rendered again saying 2 + 4 = 6. A page count given
            // in the request is never replaced.
            if (request.cover.pages == 0 && static_cast<int>(cover_pages.size()) != 1) {
                fields.pages = static_cast<int>(cover_pages.size()) + file_pages;
                cover_pages = cover->render(fields);
            }
        }
        current = request.output_path;
        const int total = static_cast<int>(cover_pages.size()) + file_pages;
        std::unique_ptr<FaxFont> banner_font;
        // A banner is drawn only when both a font family and a text template are given; a point
        // size of 0 or less falls back to 12.
        if (!request.banner.font_family.empty() && !request.banner.text_template.empty())
            banner_font = std::make_unique<FaxFont>(request.banner.font_family,
                                                    request.banner.point_size > 0 ? request.banner.point_size : 12);
        const Resolution resolution = request.resolution == 0 ? Resolution::Normal : Resolution::Fine;
        FaxFileWriter out(request.output_path, resolution);
        // number counts across cover and file pages together, so each banner shows the page's
        // place in the whole fax out of total.
        int number = 0;
        auto put = [&](const FaxPage& fine) {
            ++number;
            const FaxPage* page = &fine;
            FaxPage stamped;
            if (banner_font) {
                const BannerValues values{request.sender, request.recipient, request.date_text,
                                          request.time_text, number, total};
                stamped = with_banner(fine, render_banner(expand_banner(request.banner.text_template, values), *banner_font));
                page = &stamped;
            }
            // Pages are always built fine and converted only here, so at normal resolution the
            // banner is halved along with the page.
            out.put_page(resolution == Resolution::Fine ? *page : to_normal_resolution(*page));
        };
        for (const FaxPage& page : cover_pages) put(page);
        if (file_pages > 0) {
            // The temporary fine file is read back after the cover pages are put, keeping the
            // cover first in the output.
            FaxFileReader fine(fine_pages.path());
            for (int i = 0; i < fine.page_count(); ++i) put(fine.read_page(i));
        }
        out.commit();
        result.ok = true;
        result.pages = out.pages();
    } catch (const FileError& e) {
        const std::string what = e.what();
        // A message that already starts with the current file's name is kept; otherwise the name
        // is put in front, so a bare "a page row cannot be read" becomes "scan.tif: a page row
        // cannot be read".
        result.error = what.rfind(current, 0) == 0 ? what : current + ": " + what;
    }
    return result;
}

} // namespace fax
