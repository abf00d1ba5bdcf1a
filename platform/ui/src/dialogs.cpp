/*
 * Maps message-box flags to button ids and a default button, then supplies two dialog services.
 * QtDialogService shows real Qt message, file and color dialogs. ScriptedDialogService answers
 * from queues filled in advance, records every request, and drives custom dialogs through their
 * Script* hooks. An atomic pointer selects the current service; Dialogs() falls back to a static
 * Qt service when none is set.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <sstream>

#include "ui/dialog.h"
#include "ui/qt_bridge.h"

namespace ui {

// Any button type not listed here yields a single OK button.
std::vector<int> MessageBoxButtons(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MessageBoxDefault(unsigned flags) {
  const std::vector<int> buttons = MessageBoxButtons(flags);
  // The masked bits select a button by position: a masked value of 0x100 gives index 1, the second
  // button, and an index past the list falls back to the first.
  const std::size_t index = (flags & MB_DEFMASK) >> 8;
  return buttons[index < buttons.size() ? index : 0];
}

// --- Qt dialogs ------------------------------------------------------------------------------

namespace {

// Ids without a Qt counterpart become NoButton.
QMessageBox::StandardButton QtButton(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

// "Text (*.txt)|*.txt|All (*.*)|*.*||" becomes "Text (*.txt);;All (*.*)".
QString QtFilter(const std::string& filter) {
  const QStringList parts = ToQString(filter).split(u'|');
  QStringList out;
  // Entries come in name|pattern pairs; an empty name, as from the trailing "||", ends the list,
  // and an unpaired last part is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& name = parts[i];
    if (name.isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    // Semicolon-separated patterns become space-separated, and a name without '(' gets them
    // appended: "Text" with "*.txt;*.md" becomes "Text (*.txt *.md)".
    out.append(name.contains(u'(') ? name : name + QStringLiteral(" (") + patterns + u')');
  }
  return out.join(QStringLiteral(";;"));
}

// Uses the owner's top-level window, or else whatever window is active, which may be none.
QWidget* OwnerOr(QWidget* owner) { return owner ? owner->window() : QApplication::activeWindow(); }

std::optional<std::string> RunFileDialog(QWidget* owner, const FileDialogRequest& r, bool save) {
  QFileDialog dialog(OwnerOr(owner), ToQString(r.title), ToQString(r.initial_directory), QtFilter(r.filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Only an open dialog with must_exist set restricts the choice to existing files.
  dialog.setFileMode(save || !r.must_exist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save && !r.overwrite_prompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!r.default_extension.empty()) dialog.setDefaultSuffix(ToQString(r.default_extension));
  if (!r.file_name.empty()) dialog.selectFile(ToQString(r.file_name));
  // Cancelling or selecting nothing yields nullopt; otherwise only the first selected file is
  // returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(dialog.selectedFiles().first());
}

}  // namespace

int QtDialogService::MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox box(OwnerOr(owner));
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  const std::vector<int> ids = MessageBoxButtons(flags);
  for (int id : ids) box.addButton(QtButton(id));
  box.setDefaultButton(QtButton(MessageBoxDefault(flags)));
  // Escape maps to Cancel only when the button set includes one.
  if (std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end()) box.setEscapeButton(QtButton(IDCANCEL));
  box.exec();
  // The clicked button is matched back to its id by comparing against each added standard button.
  for (int id : ids) {
    if (box.clickedButton() == box.button(QtButton(id))) return id;
  }
  // Closed without a button: Cancel when there is one, else the only button.
  return std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end() ? IDCANCEL : ids.front();
}

std::optional<std::string> QtDialogService::GetOpenFileName(QWidget* owner, const FileDialogRequest& request) {
  return RunFileDialog(owner, request, false);
}

std::optional<std::string> QtDialogService::GetSaveFileName(QWidget* owner, const FileDialogRequest& request) {
  return RunFileDialog(owner, request, true);
}

std::optional<COLORREF> QtDialogService::ChooseColor(QWidget* owner, COLORREF initial) {
  const QColor c = QColorDialog::getColor(ToQColor(initial), OwnerOr(owner));
  if (!c.isValid()) return std::nullopt;
  return FromQColor(c);
}

// The base service runs the dialog's own modal loop directly.
int DialogService::RunDialog(QWidget* owner, ModalDialog& dialog) { return dialog.RunModalLoop(owner); }

// --- scripted answers ------------------------------------------------------------------------

void ScriptedDialogService::QueueDialogAnswer(DialogAnswer answer) {
  // Every queue and the record list are guarded by mutex_.
  std::lock_guard lock(mutex_);
  dialog_answers_.push_back(std::move(answer));
}

int ScriptedDialogService::RunDialog(QWidget* owner, ModalDialog& dialog) {
  const std::string caption = dialog.DialogCaption();
  std::optional<DialogAnswer> answer;
  {
    std::lock_guard lock(mutex_);
    // The first queued answer with an empty or matching caption is consumed; the other answers
    // keep their order for later dialogs.
    for (auto it = dialog_answers_.begin(); it != dialog_answers_.end(); ++it) {
      if (it->caption.empty() || it->caption == caption) {
        answer = std::move(*it);
        dialog_answers_.erase(it);
        break;
      }
    }
  }
  // The dialog may show message boxes of its own while it is answered: no lock is held here.
  std::string given = "cancel";
  if (!dialog.OpenForScript(owner)) {
    std::lock_guard lock(mutex_);
    // A dialog that fails to open is recorded as "not opened" and reported as IDCANCEL.
    records_.push_back({Record::Kind::Dialog, "not opened", caption, 0, IDCANCEL});
    return IDCANCEL;
  }
  if (answer) {
    given.clear();
    for (const auto& [id, text] : answer->fields) {
      // Each field adds text such as field 3 "abc", followed by "refused" when the dialog rejects
      // the value.
      given += "field " + std::to_string(id) + " \"" + text + "\" " + (dialog.ScriptSetField(id, text) ? "" : "refused ");
    }
    if (!answer->item.empty()) {
      given = dialog.ScriptSelectItem(answer->item) ? "select \"" + answer->item + "\" " : "no item \"" + answer->item + "\" ";
    }
    switch (answer->action) {
      case DialogAnswer::Action::Ok: given += "ok"; dialog.ScriptPressButton(IDOK); break;
      case DialogAnswer::Action::Cancel: given += "cancel"; dialog.ScriptPressButton(IDCANCEL); break;
      case DialogAnswer::Action::DoubleClick: given += "dblclick"; dialog.ScriptDoubleClickSelected(); break;
    }
  } else {
    // With no queued answer the dialog is simply cancelled.
    dialog.ScriptPressButton(IDCANCEL);
  }
  // If the action left the dialog open, CloseAfterScript ends it with IDCANCEL, and the note
  // records this.
  if (!dialog.HasEnded()) given += ", still open: cancel";
  dialog.CloseAfterScript();
  const int result = dialog.EndCode();
  // The lock is retaken only after all dialog work is done, then the outcome is appended.
  std::lock_guard lock(mutex_);
  records_.push_back({Record::Kind::Dialog, given, caption, 0, result});
  return result;
}

void ScriptedDialogService::QueueMessageBoxAnswer(int result) {
  std::lock_guard lock(mutex_);
  message_answers_.push_back(result);
}

void ScriptedDialogService::QueueFileAnswer(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  file_answers_.push_back(std::move(path));
}

void ScriptedDialogService::QueueColorAnswer(std::optional<COLORREF> color) {
  std::lock_guard lock(mutex_);
  color_answers_.push_back(color);
}

std::vector<ScriptedDialogService::Record> ScriptedDialogService::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::string ScriptedDialogService::Transcript() const {
  std::lock_guard lock(mutex_);
  std::ostringstream out;
  for (const Record& r : records_) {
    // Each record becomes one line whose shape depends on its kind; message boxes and dialogs also
    // show the answer given.
    switch (r.kind) {
      case Record::Kind::MessageBox:
        out << "MessageBox(\"" << r.caption << "\", \"" << r.text << "\", " << r.flags << ") = " << r.answer;
        break;
      case Record::Kind::OpenFile: out << "OpenFile(\"" << r.text << "\", \"" << r.caption << "\")"; break;
      case Record::Kind::SaveFile: out << "SaveFile(\"" << r.text << "\", \"" << r.caption << "\")"; break;
      // Color requests keep the initial color in the flags slot.
      case Record::Kind::Color: out << "ChooseColor(" << r.flags << ")"; break;
      case Record::Kind::Dialog: out << "Dialog(\"" << r.caption << "\", " << r.text << ") = " << r.answer; break;
    }
    out << '\n';
  }
  return out.str();
}

void ScriptedDialogService::Clear() {
  // Queued answers and records are dropped together, so a new script starts from nothing.
  std::lock_guard lock(mutex_);
  message_answers_.clear();
  file_answers_.clear();
  color_answers_.clear();
  dialog_answers_.clear();
  records_.clear();
}

int ScriptedDialogService::MessageBox(QWidget*, const std::string& text, const std::string& caption, unsigned flags) {
  std::lock_guard lock(mutex_);
  // Without a queued answer the flag's default button is returned, as a real box would do on
  // Enter.
  int answer = MessageBoxDefault(flags);
  if (!message_answers_.empty()) {
    answer = message_answers_.front();
    message_answers_.pop_front();
  }
  records_.push_back({Record::Kind::MessageBox, text, caption, flags, answer});
  return answer;
}

std::optional<std::string> ScriptedDialogService::GetOpenFileName(QWidget*, const FileDialogRequest& request) {
  std::lock_guard lock(mutex_);
  // The request is recorded before answering; open and save share one answer queue, and an empty
  // queue means a cancelled dialog.
  records_.push_back({Record::Kind::OpenFile, request.title, request.file_name, 0, 0});
  if (file_answers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(file_answers_.front());
  file_answers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedDialogService::GetSaveFileName(QWidget*, const FileDialogRequest& request) {
  std::lock_guard lock(mutex_);
  records_.push_back({Record::Kind::SaveFile, request.title, request.file_name, 0, 0});
  if (file_answers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(file_answers_.front());
  file_answers_.pop_front();
  return answer;
}

std::optional<COLORREF> ScriptedDialogService::ChooseColor(QWidget*, COLORREF initial) {
  std::lock_guard lock(mutex_);
  // The initial color is stored in the flags field, which Transcript prints.
  records_.push_back({Record::Kind::Color, "", "", initial, 0});
  if (color_answers_.empty()) return std::nullopt;
  const std::optional<COLORREF> answer = color_answers_.front();
  color_answers_.pop_front();
  return answer;
}

// --- the current service ---------------------------------------------------------------------

namespace {
std::atomic<DialogService*> g_service{nullptr};
}

DialogService& Dialogs() {
  // Created on first use and used whenever no service has been installed.
  static QtDialogService qt_dialogs;
  DialogService* s = g_service.load();
  return s ? *s : qt_dialogs;
}

// Returns the previous service so a caller can restore it; passing nullptr returns to the Qt
// service.
DialogService* SetDialogService(DialogService* service) { return g_service.exchange(service); }

// The overload without an owner lets the service pick the active window.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return Dialogs().MessageBox(nullptr, text, caption, flags);
}

int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) {
  return Dialogs().MessageBox(owner, text, caption, flags);
}

}  // namespace ui
