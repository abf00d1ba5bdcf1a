// Dialog answers for a run without a person: queued answers (else the default button, or a
// cancelled file dialog), each question written to a stream so a script or a log shows it.
#pragma once

#include <ostream>

#include "ui/dialogs.h"

namespace cvnwhite {

class LoggedDialogService : public ui::ScriptedDialogService {
 public:
  explicit LoggedDialogService(std::ostream& out) : out_(out) {}

  int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> GetOpenFileName(QWidget* owner, const ui::FileDialogRequest& request) override;
  std::optional<std::string> GetSaveFileName(QWidget* owner, const ui::FileDialogRequest& request) override;

 private:
  std::ostream& out_;
};

// A text in double quotes with \" and \\ escaped.
std::string Quoted(const std::string& text);

}  // namespace cvnwhite
