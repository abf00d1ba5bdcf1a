/*
 * A dialog that lists the ".dot" files of a folder, without the extension, in a sorted
 * single-selection report list, and keeps the name chosen. OnInitDialog creates the list and the
 * buttons and fills the list. OK or a double click stores the selected name and ends with IDOK;
 * Cancel clears the name and ends with IDCANCEL. The Script methods let a caller read the items,
 * select one by its text, and act as a double click.
 */
#include "select_template_dlg.h"

#include <filesystem>
#include <system_error>

#include "ui/bitmap.h"
#include "ui/dialogs.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "Select Template";
constexpr const char* kTemplateExtension = ".dot";

// The list's picture of a template: a page with a folded corner and lines of text, on black,
// which the image list takes as transparent.
ui::Bitmap TemplatePicture() {
    // The black background is the colour that m_images.Add is later told to treat as transparent.
    ui::Bitmap picture(16, 16, ui::RGB(0, 0, 0));
    const ui::COLORREF paper = ui::RGB(255, 255, 255);
    const ui::COLORREF edge = ui::RGB(64, 64, 64);
    const ui::COLORREF ink = ui::RGB(0, 64, 160);
    for (int y = 1; y <= 14; ++y) {
        for (int x = 3; x <= 12; ++x) {
            // The fold cuts off the top right corner where x - 9 > y - 1: row 1 leaves x 10 to 12
            // black, row 2 leaves x 11 and 12, and row 3 leaves only x 12.
            const bool corner = x > 12 - 3 && y < 1 + 3 && (x - 9) > (y - 1);
            if (corner) continue;
            // The page's edges and the diagonal fold line from (9,1) to (12,4) are drawn in the
            // dark edge colour.
            const bool border = x == 3 || x == 12 || y == 1 || y == 14 || (x - 9) == (y - 1);
            picture.SetPixel(x, y, border ? edge : paper);
        }
    }
    // Four lines of text in ink, on every other row from 5 to 11, spanning x 5 to 10.
    for (int y : {5, 7, 9, 11}) {
        for (int x = 5; x <= 10; ++x) picture.SetPixel(x, y, ink);
    }
    return picture;
}

}  // namespace

// An empty folder becomes "/", the root folder.
CSelectTemplateDlg::CSelectTemplateDlg(const std::string& folder, ui::DialogService& messages)
    : ui::Dialog(kCaption, 288, 188), m_folder(folder), m_messages(messages) {
    // The folder and the name are joined with "/" here where the system used "\".
    if (m_folder.empty() || m_folder.back() != '/') m_folder += '/';
}

bool CSelectTemplateDlg::OnInitDialog() {
    // LVS_SORTASCENDING keeps the items sorted by text, so the insertion index in FillList does
    // not set the order.
    m_list.Create(this, MapDialogRect(3, 3, 281, 165), kListId,
                  ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_TABSTOP | ui::LVS_REPORT |
                      ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS | ui::LVS_SORTASCENDING);
    m_list.InsertColumn(0, "Template", ui::LVCFMT_LEFT, 400);
    // This picture becomes image 0, which FillList gives to every item.
    m_images.Add(TemplatePicture(), ui::RGB(0, 0, 0));
    m_list.SetImageList(&m_images, ui::LVSIL_SMALL);
    FillList();
    AddButton(ui::IDOK, "OK", 178, 171, 50, 14, true);
    AddButton(ui::IDCANCEL, "Cancel", 234, 171, 50, 14);
    return true;
}

void CSelectTemplateDlg::FillList() {
    std::error_code error;
    // A folder that does not exist or cannot be read shows an empty list.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        // An entry whose kind cannot be read counts as not a folder and goes on to the extension
        // check.
        if (it->is_directory(kindError)) continue;
        const std::string name = it->path().filename().string();
        const std::string_view ext(kTemplateExtension);
        // The extension test is exact and case-sensitive: "a.DOT" is skipped, and a file named
        // just ".dot" becomes an item with an empty name.
        if (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) continue;
        m_list.InsertItem(m_list.GetItemCount(), name.substr(0, name.size() - ext.size()), 0);
    }
}

void CSelectTemplateDlg::OnOK() {
    const int selected = m_list.GetNextItem(-1, ui::LVNI_SELECTED);
    // With nothing selected, the dialog stays open after the message.
    if (selected < 0) {
        m_messages.MessageBox(this, "Please select a template.", kCaption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    }
    // The stored name is the item text, which has no ".dot".
    m_chosenName = m_list.GetItemText(selected);
    EndDialog(ui::IDOK);
}

void CSelectTemplateDlg::OnCancel() {
    m_chosenName.clear();
    EndDialog(ui::IDCANCEL);
}

bool CSelectTemplateDlg::OnNotify(const ui::NotifyHeader& header, std::intptr_t* result) {
    // A double click on the list acts as OK, including the warning shown when nothing is selected.
    if (header.id_from == kListId && header.code == ui::NM_DBLCLK) {
        OnOK();
        return true;
    }
    // Other notifications go to the base dialog, which fills result.
    return ui::Dialog::OnNotify(header, result);
}

std::vector<std::string> CSelectTemplateDlg::ScriptItems() const {
    std::vector<std::string> items;
    for (int i = 0; i < m_list.GetItemCount(); ++i) items.push_back(m_list.GetItemText(i));
    return items;
}

bool CSelectTemplateDlg::ScriptSelectItem(const std::string& text) {
    const int item = m_list.FindItem(text);
    // When FindItem returns -1 (no item has the text), the result is false and nothing is
    // selected.
    return item >= 0 && m_list.SetItemSelected(item, true);
}

// Returns true even when OnOK kept the dialog open because nothing was selected.
bool CSelectTemplateDlg::ScriptDoubleClickSelected() {
    OnOK();
    return true;
}
