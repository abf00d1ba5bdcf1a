/*
 * The global g_service chooses the print-dialog service: PrintDialogs returns the installed one,
 * or a static QtPrintDialogService. The base class's SetupPrinter and ShowPreview open Qt's
 * dialogs. The scripted service replaces them with queued answers, each ChoosePrinter or
 * SetupPrinter taking one and pointing the printer at it, and with a hidden preview widget that
 * can save a PNG. UsePrinterNamed picks PDF output for a name ending in ".pdf" in any case, and
 * native printing otherwise.
 */
#include "print_dialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QString>

namespace cvnwhite {

namespace {
// Not owned; SetPrintDialogService returns the previous pointer so a caller can restore it, and
// main clears it before returning.
PrintDialogService* g_service = nullptr;

bool EndsWithPdf(const std::string& name) {
  return QString::fromStdString(name).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}
}  // namespace

bool QtPrintDialogService::ChoosePrinter(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  // Page ranges are turned off: one page is printed.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

bool PrintDialogService::SetupPrinter(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

void PrintDialogService::ShowPreview(QWidget* owner, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
  QPrintPreviewDialog dialog(&printer, owner);
  // paint is captured by reference; that holds because exec() returns only when the dialog is
  // closed, within this call.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(*p); });
  dialog.exec();
}

bool ScriptedPrintDialogService::SetupPrinter(QWidget* owner, QPrinter& printer) {
  return ChoosePrinter(owner, printer);
}

void ScriptedPrintDialogService::ShowPreview(QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
  ++previews_shown_;
  QPrintPreviewWidget preview(&printer);
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview, [&paint](QPrinter* p) { paint(*p); });
  // The preview is shown without appearing on screen, so it lays out and renders; updatePreview
  // asks for the pages now, and the fixed 600 x 800 size with fit-in-view sets what a saved
  // picture shows.
  preview.setAttribute(Qt::WA_DontShowOnScreen);
  preview.resize(600, 800);
  preview.setViewMode(QPrintPreviewWidget::SinglePageView);
  preview.fitInView();
  preview.show();
  preview.updatePreview();
  // Every preview is counted, even with no picture queued; pictures are used in queue order, one
  // per preview.
  if (previews_.empty()) return;
  const std::string path = std::move(previews_.front());
  previews_.pop_front();
  preview.grab().save(QString::fromStdString(path), "PNG");
}

bool ScriptedPrintDialogService::ChoosePrinter(QWidget*, QPrinter& printer) {
  // Every request is counted, including those cancelled because the queue is empty or the answer
  // is a queued cancel (no value).
  ++requests_;
  if (answers_.empty()) return false;
  std::optional<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  if (!answer) return false;
  UsePrinterNamed(printer, *answer);
  return true;
}

PrintDialogService& PrintDialogs() {
  static QtPrintDialogService qt_service;
  return g_service ? *g_service : qt_service;
}

PrintDialogService* SetPrintDialogService(PrintDialogService* service) {
  PrintDialogService* before = g_service;
  g_service = service;
  return before;
}

void UsePdfFile(QPrinter& printer, const std::string& path) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
}

void UsePrinterNamed(QPrinter& printer, const std::string& name) {
  // ".PDF" and other casings count as a PDF file.
  if (EndsWithPdf(name)) {
    UsePdfFile(printer, name);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    // An empty name keeps the printer's current name.
    if (!name.empty()) printer.setPrinterName(QString::fromStdString(name));
  }
}

}  // namespace cvnwhite
