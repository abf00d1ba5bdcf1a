/*
 * PrintedRect turns a page's size and resolution into a rectangle kPrintOffset printer pixels in
 * from the paper's corner. PrintPageOn draws a whitened copy of the page into that rectangle on a
 * printing DC. PrintPage prepares the QPrinter, sizing the sheet to the page for PDF output, opens
 * a DC on it and calls PrintPageOn, reporting failures as text.
 */
#include "page_printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "page_geometry.h"

namespace cvnwhite {

ui::Rect PrintedRect(const imaging::Image& page, int printer_x_ppi, int printer_y_ppi) {
  const ui::Size size =
      PrintedSize(page.width(), page.height(), page.x_dpi(), page.y_dpi(), printer_x_ppi, printer_y_ppi);
  return ui::Rect(ui::Point(kPrintOffset, kPrintOffset), size);
}

void PrintPageOn(ui::DC& dc, const imaging::Image& page) {
  if (!page.is_valid()) return;
  const ui::Rect target = PrintedRect(page, dc.GetDeviceCaps(ui::LOGPIXELSX), dc.GetDeviceCaps(ui::LOGPIXELSY));
  // Paper is white: transparent parts of the page print as white, not as black.
  imaging::Image copy = page.copy();
  // A palette's transparent entry becomes white first, then the transparent colour is set to white
  // and alpha is dropped, so nothing stays see-through when drawn.
  if (const std::optional<int> index = copy.transparent_index()) {
    copy.set_palette_color(*index, imaging::kWhite);
  }
  copy.set_transparent_color(imaging::kWhite);
  copy.strip_alpha();
  copy.draw_stretched(dc.painter(), QRect(target.left, target.top, target.Width(), target.Height()));
}

std::string PrintPage(const imaging::Image& page, QPrinter& printer) {
  if (!page.is_valid()) return "There is no page to print.";
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    const int ppi = printer.resolution();
    const ui::Rect target = PrintedRect(page, ppi, ppi);
    // The sheet's far edge is the printed rect's far edge plus another kPrintOffset, converted to
    // points at 72 per inch: at 1200 ppi a right edge of 2500 gives (2500 + 100) x 72 / 1200 = 156
    // points.
    const QSizeF points((target.right + kPrintOffset) * 72.0 / ppi, (target.bottom + kPrintOffset) * 72.0 / ppi);
    // Full-page mode makes the offset count from the paper's corner rather than from the printable
    // area.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
  }
  ui::DC dc(&printer, true);
  // An inactive painter means the printer could not be opened; the message names the output file
  // when there is one, else the printer.
  if (!dc.painter().isActive()) {
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return "Cannot print to \"" + where.toStdString() + "\".";
  }
  PrintPageOn(dc, page);
  return {};
}

}  // namespace cvnwhite
