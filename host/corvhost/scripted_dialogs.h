// The dialogs of corvhost's control, answered by the script: each message box takes the next
// queued answer (else its default button), each file or colour dialog the next queued answer
// (else it is cancelled). Every dialog is printed when it is shown:
//   messagebox "text" "caption" 4 -> 6
//   open-file "title" "proposed name" -> "/path" | cancel
//   save-file ...
//   choose-color 0x00FF0000 -> 0x000000FF | cancel
//   dialog "Select Template" items "a" "b" select "b" ok -> 1
#pragma once

#include "ui/dialogs.h"

namespace corvhost {

class ScriptedDialogs : public ui::ScriptedDialogService {
public:
    int MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                   unsigned flags) override;
    std::optional<std::string> GetOpenFileName(QWidget* owner, const ui::FileDialogRequest& request) override;
    std::optional<std::string> GetSaveFileName(QWidget* owner, const ui::FileDialogRequest& request) override;
    std::optional<ui::COLORREF> ChooseColor(QWidget* owner, ui::COLORREF initial) override;
    int RunDialog(QWidget* owner, ui::ModalDialog& dialog) override;
};

}  // namespace corvhost
