/*
 * Reads every page of each listed file into a one-bit image, black on white. When a file throws
 * fax::FileError, its message is kept and the pages already read from it stay. Giving no file at
 * all yields a single message.
 */
#include "fax_document.h"

#include "fax/fax_file.h"
#include "fax/import_files.h"

#include <cstring>

void FaxDocument::load(const QString& joined_files) {
    pages_.clear();
    errors_.clear();
    for (const std::string& path : fax::split_file_list(joined_files.toStdString())) {
        try {
            fax::FaxFileReader reader(path);
            for (int i = 0; i < reader.page_count(); ++i) {
                const fax::FaxPage page = reader.read_page(i);
                // A Normal resolution page repeats each row. A 400-row page becomes 800 image
                // rows, and image row y copies page row y/2.
                const int repeat = reader.info(i).resolution == fax::Resolution::Normal ? 2 : 1;
                QImage image(fax::kPageWidth, page.rows() * repeat, QImage::Format_Mono);
                // Pixel value 0 is white and 1 is black.
                image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
                for (int y = 0; y < image.height(); ++y)
                    std::memcpy(image.scanLine(y), page.row(y / repeat), fax::kRowBytes);
                pages_.push_back({QString::fromStdString(path), i + 1, reader.page_count(), image});
            }
        } catch (const fax::FileError& e) {
            errors_ << QString::fromStdString(e.what());
        }
    }
    if (pages_.empty() && errors_.isEmpty()) errors_ << QStringLiteral("No fax files given.");
}
