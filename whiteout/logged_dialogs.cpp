/*
 * Passes each message box and file dialog on to the scripted service and logs its answer as one
 * line on the output stream, quoting text so an answer can be told apart from the word cancel.
 */
#include "logged_dialogs.h"

namespace cvnwhite {

// Backslash-escapes quotes and backslashes, so a"b logs as "a\"b".
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

int LoggedDialogService::MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                                    unsigned flags) {
  const int answer = ScriptedDialogService::MessageBox(owner, text, caption, flags);
  // Logged after the scripted answer is known; std::endl flushes each line.
  out_ << "messagebox " << Quoted(text) << " " << Quoted(caption) << " " << flags << " -> " << answer << std::endl;
  return answer;
}

std::optional<std::string> LoggedDialogService::GetOpenFileName(QWidget* owner, const ui::FileDialogRequest& request) {
  std::optional<std::string> answer = ScriptedDialogService::GetOpenFileName(owner, request);
  out_ << "open-file -> " << (answer ? Quoted(*answer) : "cancel") << std::endl;
  return answer;
}

std::optional<std::string> LoggedDialogService::GetSaveFileName(QWidget* owner, const ui::FileDialogRequest& request) {
  std::optional<std::string> answer = ScriptedDialogService::GetSaveFileName(owner, request);
  // A cancel logs bare, unlike a file named "cancel".
  out_ << "save-file " << Quoted(request.file_name) << " -> " << (answer ? Quoted(*answer) : "cancel") << std::endl;
  return answer;
}

}  // namespace cvnwhite
