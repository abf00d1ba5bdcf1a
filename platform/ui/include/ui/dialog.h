// Dialogs of a fixed layout in dialog units, run modally through the current DialogService, so
// that a test or a scripted host answers them as it answers message boxes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/dialog_units.h"
#include "ui/window.h"

class QEventLoop;

namespace ui {

class DialogService;

// What a dialog service needs of a modal dialog to run it, or to answer it for a person. Every
// member is virtual: a control library and its host each carry their own copy of this layer.
class ModalDialog {
 public:
  virtual ~ModalDialog() = default;
  virtual std::string DialogCaption() const = 0;
  // Shows the dialog and waits for its end; returns the end code (IDOK, IDCANCEL ...).
  virtual int RunModalLoop(QWidget* owner) = 0;
  // Makes the dialog and initialises it without showing it, for a scripted answer.
  virtual bool OpenForScript(QWidget* owner) = 0;
  // The texts of the dialog's list, in the order shown.
  virtual std::vector<std::string> ScriptItems() const = 0;
  // Selects the list item with this text; false when there is none.
  virtual bool ScriptSelectItem(const std::string& text) = 0;
  // Double-clicks the selected list item.
  virtual bool ScriptDoubleClickSelected() = 0;
  // Presses a button by id (IDOK, IDCANCEL ...), as a click would.
  virtual bool ScriptPressButton(int id) = 0;
  virtual bool HasEnded() const = 0;
  virtual int EndCode() const = 0;
  // Ends a dialog that is still open with IDCANCEL, and destroys its window.
  virtual void CloseAfterScript() = 0;
  // Fills the control of this id as a person would: an edit takes the text, a date-time
  // picker a date "YYYY-MM-DD" (with " HH:MM:SS" when the time matters), a check box 0 or 1.
  // False when there is no such control or the text does not fit it.
  virtual bool ScriptSetField(int id, const std::string& text) = 0;
};

class Dialog : public Window, public ModalDialog {
 public:
  // Size in dialog units of the font (the dialogs' font: "MS Sans Serif" 8 points).
  Dialog(std::string caption, int cx_units, int cy_units, Font font = Font::FromPoints("MS Sans Serif", 8));
  ~Dialog() override;

  // Runs the dialog through the service (the current one when null) and returns its end code.
  int DoModal(QWidget* owner = nullptr, DialogService* service = nullptr);
  void EndDialog(int code);

  // Dialog units to pixels of the dialog's font.
  Rect MapDialogRect(int x, int y, int cx, int cy) const;

  // ModalDialog.
  std::string DialogCaption() const override { return caption_; }
  int RunModalLoop(QWidget* owner) override;
  bool OpenForScript(QWidget* owner) override;
  std::vector<std::string> ScriptItems() const override { return {}; }
  bool ScriptSelectItem(const std::string&) override { return false; }
  bool ScriptDoubleClickSelected() override { return false; }
  bool ScriptPressButton(int id) override;
  bool ScriptSetField(int id, const std::string& text) override;
  bool HasEnded() const override { return ended_; }
  int EndCode() const override { return code_; }
  void CloseAfterScript() override;

 protected:
  // Called once the window and its controls exist; the place to fill them.
  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(1); }
  virtual void OnCancel() { EndDialog(2); }
  // Buttons IDOK and IDCANCEL lead to OnOK and OnCancel.
  bool OnCommand(int id, int code, Window* sender) override;
  // Enter presses OK and Esc presses Cancel, wherever the focus is in the dialog.
  bool PreTranslateMessage(const Message& m) override;
  // A button of the dialog at a place in dialog units.
  Button& AddButton(int id, const std::string& text, int x, int y, int cx, int cy, bool is_default = false);

  // Closing the window by its frame is Cancel.
  void closeEvent(QCloseEvent* e) override;

 private:
  bool Open(QWidget* owner);
  void Finish();

  std::string caption_;
  int cx_units_;
  int cy_units_;
  Font dialog_font_;
  DialogUnits units_;
  std::vector<std::unique_ptr<Button>> buttons_;
  bool ended_ = false;
  int code_ = 0;
  QEventLoop* loop_ = nullptr;
};

}  // namespace ui
