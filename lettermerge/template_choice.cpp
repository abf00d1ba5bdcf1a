/*
 * Picks a merge's template: a string naming an existing file is returned unchanged. Anything else
 * runs the Select Template dialog on it as a folder, and the result is built from the folder and
 * the chosen name.
 */
#include "template_choice.h"

#include <system_error>

#include "select_template_dlg.h"
#include "ui/dialogs.h"

std::optional<std::filesystem::path> ChooseTemplate(const std::string& templatesFullpath,
                                                    ui::DialogService& dialogs, QWidget* owner) {
    std::error_code error;
    const std::filesystem::path given(templatesFullpath);
    // The error_code overloads never throw. A failed check reads as false, so the string goes to
    // the dialog.
    if (!templatesFullpath.empty() && std::filesystem::exists(given, error) &&
        !std::filesystem::is_directory(given, error)) {
        return given;
    }
    CSelectTemplateDlg dialog(templatesFullpath, dialogs);
    dialog.DoModal(owner, &dialogs);
    if (dialog.ChosenName().empty()) return std::nullopt;
    // Folder() always ends in "/", so folder "/t/" with name "a" gives "/t/a.dot".
    return std::filesystem::path(dialog.Folder() + dialog.ChosenName() + ".dot");
}
