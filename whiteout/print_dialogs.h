// Choosing the printer before a page is printed, behind an interface like the message boxes':
// the real print dialog on a desktop, queued answers in a scripted or headless run.
#pragma once

#include <deque>
#include <functional>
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
  // Print Setup: chooses the printer later prints go to; false when the user cancels.
  virtual bool SetupPrinter(QWidget* owner, QPrinter& printer);
  // Print Preview: shows the pages that paint draws on the printer, modal to the owner.
  virtual void ShowPreview(QWidget* owner, QPrinter& printer, const std::function<void(QPrinter&)>& paint);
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
  // Takes the next answer as ChoosePrinter does.
  bool SetupPrinter(QWidget* owner, QPrinter& printer) override;
  // Lays the pages out in a real preview, headless; with a picture queued, saves what it shows.
  void ShowPreview(QWidget* owner, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;
  void QueuePreviewPicture(std::string png_path) { previews_.push_back(std::move(png_path)); }
  int requests() const { return requests_; }
  int previews_shown() const { return previews_shown_; }

 private:
  std::deque<std::optional<std::string>> answers_;
  std::deque<std::string> previews_;
  int previews_shown_ = 0;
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
