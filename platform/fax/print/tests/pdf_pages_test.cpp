// PDF pages of every size as the print capture draws them: drawn in bands no wider than a fax
// page, so that a large page takes little memory and comes out as the same fax page; a page
// longer than a fax file can hold is refused with its length.
#include "fax/fax_file.h"
#include "fax/page_sink.h"
#include "pdf_source.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A one-page PDF of the given size in points, with black boxes (x, y, width, height in points
// from the page's top left).
std::string pdf_page(double width, double height, const std::vector<std::vector<double>>& boxes) {
    std::ostringstream content;
    for (const auto& b : boxes) content << b[0] << " " << height - b[1] - b[3] << " " << b[2] << " " << b[3] << " re f\n";
    const std::string stream = content.str();
    std::ostringstream media;
    media << "[0 0 " << width << " " << height << "]";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + media.str() + " /Contents 4 0 R >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

// The share of black pixels of a fax page inside a rectangle given in inches.
double black_share(const fax::FaxPage& page, double left, double top, double right, double bottom) {
    long black = 0, all = 0;
    for (int y = static_cast<int>(top * fax::kFineLines); y < static_cast<int>(bottom * fax::kFineLines); ++y)
        for (int x = static_cast<int>(left * fax::kXResolution); x < static_cast<int>(right * fax::kXResolution); ++x, ++all)
            black += page.black(x, y);
    return all ? static_cast<double>(black) / all : 0;
}

// The kilobytes by which the process's peak memory grew while `work` ran.
long peak_growth_kb(const std::function<void()>& work) {
    auto status = [](const char* key) {
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
        return 0L;
    };
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is in use now
    const long before = status("VmHWM:");
    work();
    return status("VmHWM:") - before;
}

TEST(PdfPages, LargePagesAreDrawnInBandsAndComeOutWhole) {
    // A page 60 inches square was drawn whole at 204 x 196 dpi: 12,240 x 11,760 pixels held at
    // once (a 200-inch page, from a PDF of 700 bytes, needed 6 GB). Boxes near the top, below
    // the first band and near the bottom.
    const os_test::TempFolder dir;
    os_test::write_text(dir / "large.pdf",
                        pdf_page(60 * 72, 60 * 72, {{72, 72, 144, 72}, {72, 30 * 72, 144, 72}, {72, 58 * 72, 144, 72}}));
    fax::PageCollector pages;
    const long grown = peak_growth_kb([&] {
        auto source = fax::open_pdf_source(dir / "large.pdf");
        fax::normalise_pages(*source, pages);
    });
    ASSERT_EQ(pages.pages.size(), 1u);
    const fax::FaxPage& page = pages.pages[0];
    EXPECT_EQ(page.rows(), 60 * 196);
    for (double top : {1.0, 30.0, 58.0}) {
        EXPECT_GT(black_share(page, 1.1, top + 0.1, 2.9, top + 0.9), 0.99) << top;
        EXPECT_LT(black_share(page, 3.1, top + 0.1, 8.0, top + 0.9), 0.01) << top;
    }
    EXPECT_LT(black_share(page, 0.1, 3.1, 8.0, 29.9), 0.01);
    // The fax page alone takes 2.5 MB; the bands a few tens of megabytes more.
    EXPECT_LT(grown, 200 * 1024) << grown << " KB";
}

TEST(PdfPages, APageLongerThanAFaxFileHoldsIsRefusedWithItsLength) {
    // A strip a tenth of an inch wide and 7,000 inches long: a fax page of 1.4 million rows,
    // which the fax file's reader refuses to read back.
    const os_test::TempFolder dir;
    os_test::write_text(dir / "long.pdf", pdf_page(7.2, 7000 * 72, {{0, 0, 7.2, 72}}));
    try {
        auto source = fax::open_pdf_source(dir / "long.pdf");
        fax::SourcePageInfo info;
        source->next_page(info);
        FAIL() << "a page of " << info.height << " rows was given";
    } catch (const fax::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("page 1 is 7000 inches long"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(dir / "long.pdf"), std::string::npos) << e.what();
    }
}

}  // namespace
