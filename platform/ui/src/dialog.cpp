/*
 * Builds a popup window sized in dialog units from its font, owns the buttons added to it, and
 * runs it application-modal in a nested event loop until EndDialog stores a code and exits that
 * loop, after which Finish hides and destroys the window. The Script* methods let a service drive
 * an opened but unshown dialog by setting fields and pressing buttons, and CloseAfterScript then
 * ends and destroys it. Enter, Escape and the title-bar close button are routed through OnCommand
 * to OnOK or OnCancel. DoModal hands the dialog to the given service or to the current global one.
 */
#include "ui/dialog.h"

#include <QCloseEvent>
#include <QEventLoop>

#include "ui/check_box.h"
#include "ui/date_time_picker.h"
#include "ui/dialogs.h"
#include "ui/edit.h"
#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace ui {

Dialog::Dialog(std::string caption, int cx_units, int cy_units, Font font)
    : caption_(std::move(caption)),
      cx_units_(cx_units),
      cy_units_(cy_units),
      dialog_font_(std::move(font)),
      units_(dialog_font_) {}

Dialog::~Dialog() {
  // loop_ points at the QEventLoop on RunModalLoop's stack, so exiting it here makes that exec
  // return IDCANCEL.
  if (loop_) loop_->exit(IDCANCEL);
}

Rect Dialog::MapDialogRect(int x, int y, int cx, int cy) const { return units_.Map(x, y, cx, cy); }

Button& Dialog::AddButton(int id, const std::string& text, int x, int y, int cx, int cy, bool is_default) {
  auto button = std::make_unique<Button>();
  button->SetFont(dialog_font_, false);
  button->Create(this, MapDialogRect(x, y, cx, cy), id,
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
  button->SetWindowText(text);
  buttons_.push_back(std::move(button));
  return *buttons_.back();
}

bool Dialog::Open(QWidget* owner) {
  // Resetting before the IsWindow check means each Open starts without a previous end code, even
  // when the window already exists.
  ended_ = false;
  code_ = 0;
  if (IsWindow()) return true;
  SetFont(dialog_font_, false);
  const Rect size = MapDialogRect(0, 0, cx_units_, cy_units_);
  if (!Create(nullptr, size, 0, WS_POPUP)) return false;
  setWindowTitle(ToQString(caption_));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(size.Width(), size.Height());
  if (owner) move(owner->window()->geometry().center() - rect().center());
  // If OnInitDialog rejects, the window is torn down and RunModalLoop returns -1 without showing
  // anything.
  if (!OnInitDialog()) {
    DestroyWindow();
    return false;
  }
  return true;
}

bool Dialog::OpenForScript(QWidget* owner) { return Open(owner); }

int Dialog::RunModalLoop(QWidget* owner) {
  if (!Open(owner)) return -1;
  // OnInitDialog may already have called EndDialog; the loop is then skipped and the stored code
  // is returned after Finish.
  if (!ended_) {
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
    QEventLoop loop;
    // loop_ is set only while exec runs, so EndDialog and the destructor exit a live loop only.
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
  }
  Finish();
  return code_;
}

void Dialog::EndDialog(int code) {
  ended_ = true;
  code_ = code;
  if (loop_) loop_->exit(code);
}

void Dialog::Finish() {
  hide();
  DestroyWindow();
}

bool Dialog::ScriptPressButton(int id) {
  if (!IsWindow() || ended_) return false;
  // A real Button is clicked so that its own handling runs; other ids get a synthesised
  // BN_CLICKED, which OnCommand maps to OnOK or OnCancel.
  if (Window* button = GetDlgItem(id)) {
    if (auto* b = dynamic_cast<Button*>(button)) {
      b->Click();
      return true;
    }
  }
  return OnCommand(id, BN_CLICKED, nullptr);
}

bool Dialog::ScriptSetField(int id, const std::string& text) {
  if (!IsWindow() || ended_) return false;
  Window* item = GetDlgItem(id);
  if (auto* edit = dynamic_cast<Edit*>(item)) {
    edit->SetWindowText(text);
    return true;
  }
  if (auto* picker = dynamic_cast<DateTimePicker*>(item)) {
    const QString value = ToQString(text);
    QDateTime when = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Accepts "yyyy-MM-dd HH:mm:ss" first, then a date alone, which is taken at midnight.
    if (!when.isValid()) when = QDateTime(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return when.isValid() && picker->SetTime(when);
  }
  if (auto* box = dynamic_cast<CheckBox*>(item)) {
    // Only "0" or "1" is accepted; any other text leaves the box unchanged and reports refusal.
    if (text != "0" && text != "1") return false;
    box->SetCheck(text == "1" ? BST_CHECKED : BST_UNCHECKED);
    return true;
  }
  return false;
}

void Dialog::CloseAfterScript() {
  // A code already stored, for example by a scripted OK press, is kept; only a still-open dialog
  // is cancelled.
  if (!ended_) EndDialog(IDCANCEL);
  Finish();
}

bool Dialog::OnCommand(int id, int code, Window* sender) {
  if (code == BN_CLICKED && id == IDOK) {
    OnOK();
    return true;
  }
  if (code == BN_CLICKED && id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return Window::OnCommand(id, code, sender);
}

bool Dialog::PreTranslateMessage(const Message& m) {
  // Enter and Escape are consumed as IDOK and IDCANCEL clicks, but only until the dialog has
  // ended.
  if (m.message == WM_KEYDOWN && !ended_ && (m.key == VK_RETURN || m.key == VK_ESCAPE)) {
    OnCommand(m.key == VK_RETURN ? IDOK : IDCANCEL, BN_CLICKED, nullptr);
    return true;
  }
  return Window::PreTranslateMessage(m);
}

void Dialog::closeEvent(QCloseEvent* e) {
  if (!ended_) OnCancel();
  // The dialog stays until its end code is known; DoModal destroys it.
  if (!ended_) e->ignore();
}

int Dialog::DoModal(QWidget* owner, DialogService* service) {
  return (service ? *service : Dialogs()).RunDialog(owner, *this);
}

}  // namespace ui
