// Choosing the printer before a page is printed, behind an interface like the message boxes':
// the real print dialog on a desktop, queued answers in a scripted or headless run.
#pragma once

#include <deque>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace cvnwhite {

class PrintDialogService {
 public:
  virtual ~PrintDialogService() = default;
  // Sets up the printer; false when the user cancels.
  virtual bool ChoosePrinter(QWidget* owner, QPrinter& printer) = 0;
};

// Qt's print dialog, modal to the owner.
class QtPrintDialogService : public PrintDialogService {
 public:
  bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
};

// Each answer is a PDF file to print into, or a cancel; with no answer queued the print is
// cancelled.
class ScriptedPrintDialogService : public PrintDialogService {
 public:
  void QueueAnswer(std::optional<std::string> pdf_path) { answers_.push_back(std::move(pdf_path)); }
  bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
  int requests() const { return requests_; }

 private:
  std::deque<std::optional<std::string>> answers_;
  int requests_ = 0;
};

// The current service (the Qt dialog unless one was installed).
PrintDialogService& PrintDialogs();
// Installs a service (not owned; nullptr restores the Qt dialog); returns the one before.
PrintDialogService* SetPrintDialogService(PrintDialogService* service);

// Points the printer at a PDF file.
void UsePdfFile(QPrinter& printer, const std::string& path);
// The printer a print without a dialog goes to: a PDF file for a name ending in ".pdf", else the
// printer of that name (the default printer for an empty name).
void UsePrinterNamed(QPrinter& printer, const std::string& name);

}  // namespace cvnwhite
