// Message boxes and the file and colour dialogs, behind one interface. The process has one
// current service: by default real Qt dialogs; tests and a control host install a scripted one
// that answers from a queue and records what was asked, so no dialog ever blocks them.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "ui/color.h"

class QWidget;

namespace ui {

class ModalDialog;

// MessageBox flags: buttons, icon and default button.
enum MessageBoxFlag : unsigned {
  MB_OK = 0x0000,
  MB_OKCANCEL = 0x0001,
  MB_ABORTRETRYIGNORE = 0x0002,
  MB_YESNOCANCEL = 0x0003,
  MB_YESNO = 0x0004,
  MB_RETRYCANCEL = 0x0005,
  MB_TYPEMASK = 0x000F,
  MB_ICONHAND = 0x0010,
  MB_ICONERROR = MB_ICONHAND,
  MB_ICONSTOP = MB_ICONHAND,
  MB_ICONQUESTION = 0x0020,
  MB_ICONEXCLAMATION = 0x0030,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONASTERISK = 0x0040,
  MB_ICONINFORMATION = MB_ICONASTERISK,
  MB_ICONMASK = 0x00F0,
  MB_DEFBUTTON1 = 0x0000,
  MB_DEFBUTTON2 = 0x0100,
  MB_DEFBUTTON3 = 0x0200,
  MB_DEFMASK = 0x0F00,
};

// MessageBox results.
enum DialogResult : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The buttons a message box of these flags shows, in order.
std::vector<int> MessageBoxButtons(unsigned flags);
// The button that Enter presses (the default button of the flags).
int MessageBoxDefault(unsigned flags);

struct FileDialogRequest {
  std::string title;              // "" for the usual "Open" / "Save As"
  std::string initial_directory;
  std::string file_name;          // proposed name
  // Filter pairs as the system writes them: "Text files (*.txt)|*.txt|All files (*.*)|*.*||".
  std::string filter;
  std::string default_extension;  // added to a name typed without one ("txt")
  bool must_exist = false;        // open: the file must exist
  bool overwrite_prompt = false;  // save: ask before replacing a file
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // One of IDOK, IDCANCEL ... for the flags' buttons.
  virtual int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) = 0;
  // The chosen path, or nothing when cancelled.
  virtual std::optional<std::string> GetOpenFileName(QWidget* owner, const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> GetSaveFileName(QWidget* owner, const FileDialogRequest& request) = 0;
  // The chosen colour, or nothing when cancelled.
  virtual std::optional<COLORREF> ChooseColor(QWidget* owner, COLORREF initial) = 0;
  // A dialog of the system's own (ui::Dialog); by default shown and waited for. Returns its end
  // code (IDOK, IDCANCEL ...).
  virtual int RunDialog(QWidget* owner, ModalDialog& dialog);
};

// Real Qt dialogs, modal to the owner.
class QtDialogService : public DialogService {
 public:
  int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> GetOpenFileName(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<std::string> GetSaveFileName(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<COLORREF> ChooseColor(QWidget* owner, COLORREF initial) override;
};

// Answers from queues, one per kind of dialog, and records every request. With an empty queue
// a message box gets its default button and a file or colour dialog is cancelled.
class ScriptedDialogService : public DialogService {
 public:
  struct Record {
    enum class Kind { MessageBox, OpenFile, SaveFile, Color, Dialog };
    Kind kind;
    std::string text;     // message text, the file dialog's title, or the dialog's answer
    std::string caption;  // message caption, or the proposed file name
    unsigned flags = 0;   // message box flags
    int answer = 0;       // the message box result given
  };

  void QueueMessageBoxAnswer(int result);
  void QueueFileAnswer(std::optional<std::string> path);
  void QueueColorAnswer(std::optional<COLORREF> color);

  // The answer to the next dialog of the system's own with this caption (any caption when
  // empty): the list item to select by its text (none when empty), then OK, Cancel or a double
  // click on the selected item. A dialog without an answer is cancelled; one that stays open
  // after its answer (OK with nothing selected) is cancelled too, so nothing ever waits.
  struct DialogAnswer {
    enum class Action { Ok, Cancel, DoubleClick };
    std::string caption;
    std::string item;
    Action action = Action::Ok;
    // Controls filled before the item is selected (ModalDialog::ScriptSetField), in order.
    std::vector<std::pair<int, std::string>> fields;
  };
  void QueueDialogAnswer(DialogAnswer answer);

  std::vector<Record> Records() const;
  // One line a request: MessageBox("caption", "text", flags) = result; OpenFile("title") ...
  std::string Transcript() const;
  void Clear();

  int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> GetOpenFileName(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<std::string> GetSaveFileName(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<COLORREF> ChooseColor(QWidget* owner, COLORREF initial) override;
  int RunDialog(QWidget* owner, ModalDialog& dialog) override;

 private:
  mutable std::mutex mutex_;
  std::deque<DialogAnswer> dialog_answers_;
  std::deque<int> message_answers_;
  std::deque<std::optional<std::string>> file_answers_;
  std::deque<std::optional<COLORREF>> color_answers_;
  std::vector<Record> records_;
};

// The current service (a QtDialogService unless one was installed).
DialogService& Dialogs();
// Installs a service (not owned; nullptr restores the Qt dialogs); returns the one before.
DialogService* SetDialogService(DialogService* service);

// Installs a service for a scope.
class ScopedDialogService {
 public:
  explicit ScopedDialogService(DialogService& service) : previous_(SetDialogService(&service)) {}
  ~ScopedDialogService() { SetDialogService(previous_); }
  ScopedDialogService(const ScopedDialogService&) = delete;
  ScopedDialogService& operator=(const ScopedDialogService&) = delete;

 private:
  DialogService* previous_;
};

// Shortcuts through the current service.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);
int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags = MB_OK);

}  // namespace ui
