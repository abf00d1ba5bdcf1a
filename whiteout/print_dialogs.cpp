#include "print_dialogs.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QString>

namespace cvnwhite {

namespace {
PrintDialogService* g_service = nullptr;

bool EndsWithPdf(const std::string& name) {
  return QString::fromStdString(name).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}
}  // namespace

bool QtPrintDialogService::ChoosePrinter(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

bool ScriptedPrintDialogService::ChoosePrinter(QWidget*, QPrinter& printer) {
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
  if (EndsWithPdf(name)) {
    UsePdfFile(printer, name);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    if (!name.empty()) printer.setPrinterName(QString::fromStdString(name));
  }
}

}  // namespace cvnwhite
