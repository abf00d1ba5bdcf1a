// Which template a merge uses: the file named, or the one the user picks from a folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace ui {
class DialogService;
}

// The template path: `templatesFullpath` itself when it names an existing file; otherwise the
// "Select Template" dialog runs on it as a folder, and the path is the folder, "/", the chosen
// name and ".dot". Nothing when the dialog ends without a name.
std::optional<std::filesystem::path> ChooseTemplate(const std::string& templatesFullpath,
                                                    ui::DialogService& dialogs, QWidget* owner);
