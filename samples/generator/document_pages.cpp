/*
 * Renders the files behind the sample documents: multi-page scanned forms as G4 TIFF, pictures as
 * JPEG and letters as plain text, plus unindexed scans and 16-pixel BMP icons. Each document is
 * drawn with one SampleRandom seeded from its page_seed, so the same plan produces the same files.
 * Drawing calls draw numbers from that generator in a fixed order, and changing the order changes
 * everything drawn after it. write_document_file picks the renderer by format_id and returns the
 * file's size.
 */
#include "document_pages.h"

#include <algorithm>

#include "page_canvas.h"
#include "page_encoders.h"
#include "sample_names.h"
#include "sample_random.h"

namespace samples::generator {

namespace fs = std::filesystem;

namespace {

// Letter-size pages at 100 dpi: small files, still readable.
constexpr int kPageWidth = 850, kPageHeight = 1100, kPageDpi = 100;
constexpr int kMargin = 60;
constexpr Colour kWhite{255, 255, 255}, kBlack{0, 0, 0};
const char* const kLetterhead = "CORVANE MEDICAL GROUP";

const Colour kPalette[] = {{200, 60, 50},  {50, 120, 200}, {60, 160, 80},  {220, 160, 40},
                           {140, 80, 180}, {40, 160, 170}, {180, 100, 60}, {110, 110, 110}};

// n is taken modulo the eight entries, so 9 gives entry 1.
Colour palette(int n) {
    return kPalette[static_cast<size_t>(n) % std::size(kPalette)];
}

// Dust and specks a scanner leaves on a page.
void add_specks(PageCanvas& page, SampleRandom& random) {
    // A random number of specks, each a black rectangle of random small size at a random point.
    for (int i = 0, n = random.between(5, 25); i < n; ++i)
        page.fill_rect(random.below(page.width()), random.below(page.height()),
                       random.between(1, 3), random.between(1, 3), kBlack);
}

int write_paragraph(PageCanvas& page, int y, const std::string& text, int scale) {
    // Assumes a glyph advance of 6 pixels per scale step: at scale 2 on the 850-pixel page, (850 -
    // 120) / 12 = 60 characters per line.
    const size_t per_line = static_cast<size_t>((page.width() - 2 * kMargin) / (6 * scale));
    for (const auto& line : wrap_words(text, per_line)) {
        // Stops 120 pixels above the bottom, clear of the footer at height - 70; text that does
        // not fit is dropped.
        if (y > page.height() - 120) break;
        page.text(kMargin, y, line, scale, kBlack);
        y += 11 * scale;
    }
    return y;
}

void write_table(PageCanvas& page, int y, SampleRandom& random) {
    const int rows = random.between(3, 7), columns = 4;
    // (850 - 120) / 4 = 182-pixel columns; each frame is 2 pixels larger so neighbouring frames
    // overlap into one grid line.
    const int cell_w = (page.width() - 2 * kMargin) / columns, cell_h = 34;
    for (int r = 0; r < rows && y + cell_h < page.height() - 120; ++r, y += cell_h) {
        for (int c = 0; c < columns; ++c) {
            page.frame_rect(kMargin + c * cell_w, y, cell_w + 2, cell_h + 2, 2, kBlack);
            // Row 0 holds the headings. Other rows get a letter-and-number code, two decimal
            // values, and an "H" flag in about one row in five.
            std::string value = r == 0 ? std::string(c == 0 ? "TEST" : c == 1 ? "RESULT" : c == 2 ? "RANGE" : "FLAG")
                                       : c == 0 ? std::string(1, static_cast<char>('A' + random.below(26))) +
                                                      std::to_string(random.between(10, 99))
                                       : c == 3 ? (random.percent(20) ? "H" : "")
                                                : std::to_string(random.between(1, 400)) + "." +
                                                      std::to_string(random.below(10));
            page.text(kMargin + c * cell_w + 10, y + 10, value, 2, kBlack);
        }
    }
}

PageCanvas document_page(const Document& doc, int number, SampleRandom& random) {
    PageCanvas page(kPageWidth, kPageHeight, kWhite, 1);
    page.text(kMargin, kMargin, kLetterhead, 4, kBlack);
    page.fill_rect(kMargin, kMargin + 40, kPageWidth - 2 * kMargin, 4, kBlack);
    int y = kMargin + 64;
    // Page 1 shows up to four body lines as a heading block, the first one larger, then the rest
    // of the body as one wrapped paragraph; later pages repeat body[0] with random sentences.
    if (number == 1) {
        for (size_t i = 0; i < doc.body.size() && i < 4; ++i) {
            page.text(kMargin, y, doc.body[i], i == 0 ? 3 : 2, kBlack);
            y += i == 0 ? 40 : 26;
        }
        y += 20;
        std::string text;
        for (size_t i = 4; i < doc.body.size(); ++i) text += doc.body[i] + " ";
        y = write_paragraph(page, y, text, 2);
    } else {
        page.text(kMargin, y, doc.body.front() + " (continued)", 2, kBlack);
        y += 40;
        std::string text;
        for (int i = 0, n = random.between(2, 5); i < n; ++i) text += random.pick(names::sentences) + " ";
        y = write_paragraph(page, y, text, 2) + 20;
    }
    // Every later page gets a table; page 1 gets one only about 40 percent of the time.
    if (number > 1 || random.percent(40)) write_table(page, y + 10, random);
    page.text(kMargin, kPageHeight - 70,
              "Document " + std::to_string(doc.doc_id) + "   Page " + std::to_string(number) +
                  " of " + std::to_string(doc.page_count),
              2, kBlack);
    add_specks(page, random);
    return page;
}

PageCanvas picture_page(const Document& doc, SampleRandom& random) {
    PageCanvas picture(480, 360, kWhite);
    Colour c = palette(doc.type_id);
    picture.vertical_gradient({235, 238, 242}, {200, 205, 215});
    // Titles containing "Card", "Coverage" or "Front" get a card layout coloured by document type;
    // other pictures get random ellipses.
    if (doc.title.find("Card") != std::string::npos || doc.title.find("Coverage") != std::string::npos ||
        doc.title.find("Front") != std::string::npos) {
        picture.fill_rect(40, 40, 400, 250, {250, 250, 245});
        picture.fill_rect(40, 40, 400, 50, c);
        picture.text(56, 56, random.pick(names::company_words), 3, kWhite);
        picture.text(56, 120, "MEMBER ID " + std::to_string(random.between(100000000, 999999999)), 2, kBlack);
        picture.text(56, 150, "GROUP " + std::to_string(random.between(1000, 9999)), 2, kBlack);
        picture.text(56, 180, doc.chart_number ? "CHART " + *doc.chart_number : "PLAN PPO", 2, kBlack);
    } else {
        for (int i = 0, n = random.between(3, 6); i < n; ++i)
            picture.fill_ellipse(random.between(80, 400), random.between(60, 260), random.between(20, 90),
                                 random.between(20, 70),
                                 {static_cast<uint8_t>(random.between(170, 230)),
                                  static_cast<uint8_t>(random.between(120, 180)),
                                  static_cast<uint8_t>(random.between(100, 160))});
    }
    // A dark band at the bottom carries body[0] as the caption.
    picture.fill_rect(0, 316, 480, 44, {30, 30, 40});
    picture.text(12, 330, doc.body.front(), 2, kWhite);
    return picture;
}

std::string letter_text(const Document& doc) {
    // Keeps the first 10 characters of the date, taking doc_date when present and the add date
    // otherwise.
    std::string text = std::string("Corvane Medical Group\n\n") +
                       (doc.doc_date ? doc.doc_date->substr(0, 10) : doc.add_sysdate.substr(0, 10)) +
                       "\n\n";
    if (doc.body.size() > 1) text += doc.body[1] + "\n\n";
    text += "Re: " + doc.title + "\n\nTo whom it may concern,\n\n";
    std::string paragraph;
    for (size_t i = 2; i < doc.body.size(); ++i)
        if (doc.body[i].rfind("Chart ", 0) != 0 && doc.body[i].rfind("Date ", 0) != 0)
            paragraph += doc.body[i] + " ";
    for (const auto& line : wrap_words(paragraph, 72)) text += line + "\n";
    text += "\nSincerely,\n\nMedical Records\nCorvane Medical Group\n";
    return text;
}

}  // namespace

std::uintmax_t write_document_file(const fs::path& file, const Document& doc) {
    // One generator per document, so rerendering a document reproduces it.
    SampleRandom random(doc.page_seed);
    switch (doc.format_id) {
        case 1: {
            std::vector<PageCanvas> pages;
            // Pages are drawn in order, each taking its random numbers after the previous page's.
            for (int n = 1; n <= doc.page_count; ++n) pages.push_back(document_page(doc, n, random));
            write_tiff_g4(file, pages, kPageDpi);
            break;
        }
        case 2:
            write_jpeg(file, picture_page(doc, random), 85, 96);
            break;
        default:
            // Every format_id other than 1 and 2 becomes a text letter.
            write_text_file(file, letter_text(doc));
            break;
    }
    return fs::file_size(file);
}

void write_deferred_page(const fs::path& file, const std::string& caption, uint64_t seed) {
    // Seeded per file by the caller, so each deferred page differs but is reproducible.
    SampleRandom random(seed);
    PageCanvas page(kPageWidth, kPageHeight, kWhite, 1);
    page.text(kMargin, kMargin, "UNINDEXED SCAN", 4, kBlack);
    page.text(kMargin, kMargin + 60, caption, 2, kBlack);
    std::string text;
    for (int i = 0; i < 4; ++i) text += random.pick(names::sentences) + " ";
    write_paragraph(page, kMargin + 110, text, 2);
    add_specks(page, random);
    write_tiff_g4(file, {page}, kPageDpi);
}

void write_cabinet_icon(const fs::path& file, int cabinet_id) {
    // A folder shape, a tab above a body, coloured by cabinet id modulo the palette.
    PageCanvas icon(16, 16, {255, 255, 255});
    Colour c = palette(cabinet_id);
    icon.fill_rect(1, 3, 6, 2, c);
    icon.fill_rect(1, 5, 14, 9, c);
    icon.frame_rect(1, 5, 14, 9, 1, {60, 60, 60});
    write_bmp(file, icon);
}

void write_page_icon(const fs::path& file, int number) {
    PageCanvas icon(16, 16, {255, 255, 255});
    icon.fill_rect(3, 1, 10, 14, {250, 250, 250});
    icon.frame_rect(3, 1, 10, 14, 1, {60, 60, 60});
    // The coloured band at the top follows number modulo the palette, as in palette().
    icon.fill_rect(4, 2, 8, 3, palette(number));
    for (int y = 7; y < 14; y += 2) icon.fill_rect(5, y, 6, 1, {90, 90, 90});
    write_bmp(file, icon);
}

}  // namespace samples::generator
