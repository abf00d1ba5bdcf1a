// The printed size: printer pixels per inch x page pixels / page dots per inch, 100 printer
// pixels in; a PDF printer gets a sheet of that size with the same margin round it.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands.h"
#include "cvnwhite_view.h"
#include "page_geometry.h"
#include "page_printer.h"
#include "print_dialogs.h"
#include "test_support.h"

namespace cvnwhite::testing {
namespace {

struct PrintCase {
  int width, height;
  double x_dpi, y_dpi;
  int printer_ppi;
  ui::Size printed;
};

TEST(PrintedSize, Table) {
  const PrintCase cases[] = {
      {2480, 3508, 300, 300, 600, {4960, 7016}},  // an A4 scan on a 600-dpi printer
      {1728, 2200, 200, 200, 300, {2592, 3300}},  // a fax page
      {1728, 2200, 204, 196, 600, {5082, 6734}},  // fine fax resolution, not square
      {960, 480, 0, 0, 600, {6000, 3000}},        // no resolution in the file: 96 dpi
      {960, 480, 0.4, 96, 600, {6000, 3000}},     // a resolution below 1 counts as none
      {0, 0, 300, 300, 600, {0, 0}},
  };
  for (const PrintCase& c : cases) {
    EXPECT_EQ(PrintedSize(c.width, c.height, c.x_dpi, c.y_dpi, c.printer_ppi, c.printer_ppi), c.printed)
        << c.width << "x" << c.height << " at " << c.x_dpi;
  }
}

// The sheet of the first page, in points.
QSizeF PdfPageSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const QRegularExpression box(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])");
  const auto m = box.match(QString::fromLatin1(text.str().data(), qsizetype(text.str().size())));
  if (!m.hasMatch()) return {};
  return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

class PrintToPdf : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(PrintToPdf, TheSheetFitsThePrintedSizeAtEveryResolution) {
  struct Page {
    const char* file;
    std::function<void(const std::string&)> write;
    ui::Size printed;  // on a 600-dpi printer
  };
  const Page pages[] = {
      {"fax.tif", [](const std::string& p) { WriteG4Tiff(p, 1728, 2200, 200); }, {5184, 6600}},
      {"scan.tif", [](const std::string& p) { WriteLzwTiff(p, 300, 150, 1); }, {1200, 600}},  // 150 dpi
      {"plain.png", [](const std::string& p) { WritePng(p, 192, 96); }, {1200, 600}},  // no resolution: 96 dpi
  };
  for (const Page& page : pages) {
    const std::string path = dir_ / page.file;
    page.write(path);
    const imaging::Image image = Load(path);
    const std::string pdf = path + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    UsePdfFile(printer, pdf);
    printer.setResolution(600);
    ASSERT_EQ(PrintPage(image, printer), "");
    EXPECT_EQ(PrintedRect(image, 600, 600), ui::Rect(ui::Point(100, 100), page.printed)) << page.file;
    const QSizeF sheet = PdfPageSize(pdf);
    EXPECT_NEAR(sheet.width(), (page.printed.cx + 200) * 72.0 / 600, 0.5) << page.file;  // the sheet is kept in whole points
    EXPECT_NEAR(sheet.height(), (page.printed.cy + 200) * 72.0 / 600, 0.5) << page.file;  // the sheet is kept in whole points
  }
}

TEST_F(PrintToPdf, CtrlPPrintsThroughThePrintDialogAndACancelPrintsNothing) {
  const std::string path = dir_ / "page.png";
  WritePng(path, 96, 48);
  Editor editor({path});
  ASSERT_TRUE(editor.started());
  ScriptedPrintDialogService printing;
  PrintDialogService* before = SetPrintDialogService(&printing);
  const std::string pdf = dir_ / "out.pdf";
  printing.QueueAnswer(std::nullopt);
  QTest::keyClick(&editor.view(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printing.requests(), 1);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  printing.QueueAnswer(pdf);
  QTest::keyClick(&editor.view(), Qt::Key_P, Qt::ControlModifier);
  SetPrintDialogService(before);
  EXPECT_EQ(printing.requests(), 2);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const QSizeF sheet = PdfPageSize(pdf);
  EXPECT_GT(sheet.width(), 0);
  EXPECT_NEAR(sheet.width() / sheet.height(), (96.0 * 1200 / 96 + 200) / (48.0 * 1200 / 96 + 200), 0.01)
      << "a high-resolution printer: 1200 pixels an inch";
  EXPECT_FALSE(editor.frame().IsClosed()) << "printing does not end the program";
}

}  // namespace
}  // namespace cvnwhite::testing
