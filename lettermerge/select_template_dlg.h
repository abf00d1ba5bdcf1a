// The "Select Template" dialog: the templates (".dot" files) of a folder in a sorted list; OK
// or a double click takes the selected one, Cancel or closing takes none.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/image_list.h"
#include "ui/list_view.h"

namespace ui {
class DialogService;
}

class CSelectTemplateDlg : public ui::Dialog {
public:
    static constexpr int kListId = 201;

    // Message boxes of the dialog go to `messages` (the host's dialogs).
    CSelectTemplateDlg(const std::string& folder, ui::DialogService& messages);

    // The template's name without extension; empty when none was chosen.
    const std::string& ChosenName() const { return m_chosenName; }
    // The folder, always ending in "/".
    const std::string& Folder() const { return m_folder; }

    std::vector<std::string> ScriptItems() const override;
    bool ScriptSelectItem(const std::string& text) override;
    bool ScriptDoubleClickSelected() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnNotify(const ui::NotifyHeader& header, std::intptr_t* result) override;

private:
    void FillList();

    std::string m_chosenName;
    std::string m_folder;
    ui::DialogService& m_messages;
    ui::ImageList m_images{16, 16};
    ui::ListView m_list;
};
