#pragma once
// Turns the files of a fax job into the one fax file that a call sends: the cover page first,
// every file's pages normalised to the fax page format, the job's resolution applied and the
// banner drawn at the top of each page. The engine calls it before each call; the fax-file
// library provides the full converter.
#include <string>
#include <vector>

namespace fax {

struct BannerSpec {
    std::string text_template; // %s sender, %r recipient, %t time, %d date, %c page, %p pages
    std::string font_family;   // empty: no banner
    int point_size = 0;
};

struct CoverFields {
    std::string recipient, recipient_company, recipient_fax, sender, sender_company, sender_fax,
        date, comments;
    int pages = 0;
};

struct PrepareRequest {
    std::vector<std::string> files; // page files of any kind the converter reads
    std::string cover_page;         // cover-page template path, empty for none
    CoverFields cover;
    BannerSpec banner;
    std::string sender, recipient, date_text, time_text;
    int resolution = 1;      // 0: 204x98, 1: 204x196
    std::string output_path; // TIFF Class F written whole here
};

struct PrepareResult {
    bool ok = false;
    int pages = 0;
    std::string error; // names the file that could not be read or written
};

class PagePreparer {
public:
    virtual ~PagePreparer() = default;
    virtual PrepareResult prepare(const PrepareRequest& request) = 0;
};

} // namespace fax
