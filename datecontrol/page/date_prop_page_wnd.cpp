/*
 * Builds the property page's controls in code and moves values between them and the edited
 * objects' properties. CreatePage lays out the controls and runs a first load; only after that is
 * the list marked attached, so later loads also refill it. UpdateData(false) reads the first
 * object into members, hidden edits, check boxes and list; UpdateData(true) rebuilds the values
 * from the controls and writes them into each object. The command handlers change the list and
 * colours and set the dirty flag, which a load or a completed save clears.
 */
#include "date_prop_page_wnd.h"

#include <algorithm>
#include <utility>

#include <QString>

#include "automation/variant.h"
#include "special_date_dlg.h"
#include "special_day_rows.h"
#include "ui/dc.h"
#include "ui/dialog_units.h"
#include "ui/dialogs.h"

namespace {

constexpr const char* kWorkdays = "workdays";
constexpr const char* kNonWorkingDayColor = "NonWorkingDayColor";
constexpr const char* kSpecialDayColor = "SpecialDayColor";
constexpr const char* kSpecialDays = "SpecialDays";

// Parses the whole text as a decimal number; a failed parse or trailing characters give
// `fallback`. For example "255" gives 255, while "255x", "" or "0x10" give `fallback`.
std::uint32_t ColourFromText(const std::string& text, std::uint32_t fallback) {
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used);
        return used == text.size() ? static_cast<std::uint32_t>(value) : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

CovDatePropPageWnd::CovDatePropPageWnd(const Objects& objects) : m_objects(objects) {}

CovDatePropPageWnd::~CovDatePropPageWnd() = default;

ui::Font CovDatePropPageWnd::PageFont() { return ui::Font::FromPoints("MS Sans Serif", 8); }

// A fresh DialogUnits is built from the page font on each call, so page_info and CreatePage map
// coordinates the same way.
ui::Rect CovDatePropPageWnd::MapUnits(int x, int y, int cx, int cy) {
    return ui::DialogUnits(PageFont()).Map(x, y, cx, cy);
}

bool CovDatePropPageWnd::CreatePage(QWidget* parent) {
    // A second call does not run the start-up again.
    if (IsWindow()) return true;
    const ui::Font font = PageFont();
    SetFont(font, false);
    if (!Create(parent, MapUnits(0, 0, kWidthUnits, kHeightUnits), 0, ui::WS_CHILD | ui::WS_VISIBLE)) return false;
    // Every child gets the page font before it is created and is always a child of this window.
    const auto make = [&](ui::Window& w, int id, const ui::Rect& r, std::uint32_t style, std::uint32_t ex = 0) {
        w.SetFont(font, false);
        w.Create(this, r, id, ui::WS_CHILD | style, ex);
    };
    const auto button = [&](ui::Button& b, int id, const char* text, int x, int y, int cx, int cy) {
        b.SetWindowText(text);
        make(b, id, MapUnits(x, y, cx, cy), ui::WS_VISIBLE | ui::WS_TABSTOP);
    };
    m_workingGroup.SetWindowText("Working Days");
    // The group boxes and labels share the id 0xFFFF, which no case in OnCommand handles.
    make(m_workingGroup, 0xFFFF, MapUnits(1, 4, 69, 90), ui::WS_VISIBLE);
    static constexpr const char* kDefaultDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};
    // Box k has id kFirstDayBoxId + k and stands for bit k of the workdays value, Monday first.
    for (int k = 0; k < 7; ++k) {
        m_dayBoxes[k].SetWindowText(kDefaultDays[k]);
        make(m_dayBoxes[k], kFirstDayBoxId + k, MapUnits(5, 16 + 11 * k, 57, 10), ui::WS_VISIBLE | ui::WS_TABSTOP);
    }
    // The four value edits are created without WS_VISIBLE, so they stay hidden and carry the
    // exchanged values as text.
    make(m_workdaysEdit, kWorkdaysEditId, MapUnits(63, 66, 6, 12), 0);
    m_nonWorkingLabel.SetFont(font, false);
    m_nonWorkingLabel.Create("Non-working Day Color:", ui::WS_CHILD | ui::WS_VISIBLE, MapUnits(4, 98, 75, 9), this,
                             0xFFFF);
    button(m_nonWorkingButton, kNonWorkingColorButtonId, "...", 112, 98, 13, 10);
    make(m_nonWorkingEdit, kNonWorkingColorEditId, MapUnits(82, 95, 11, 12), 0);
    m_specialGroup.SetWindowText("Special Days");
    make(m_specialGroup, 0xFFFF, MapUnits(73, 4, 174, 90), ui::WS_VISIBLE);
    make(m_list, kListId, MapUnits(78, 30, 165, 60),
         ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_TABSTOP | ui::LVS_REPORT | ui::LVS_SORTASCENDING |
             ui::LVS_SHOWSELALWAYS);
    button(m_addButton, kAddId, "Add", 78, 14, 38, 12);
    button(m_editButton, kEditId, "Edit", 119, 14, 38, 12);
    button(m_deleteButton, kDeleteId, "Delete", 161, 14, 38, 12);
    m_specialLabel.SetFont(font, false);
    m_specialLabel.Create("Special Day Color:", ui::WS_CHILD | ui::WS_VISIBLE, MapUnits(138, 98, 58, 9), this,
                          0xFFFF);
    button(m_specialButton, kSpecialColorButtonId, "...", 231, 98, 13, 10);
    make(m_specialColorEdit, kSpecialColorEditId, MapUnits(206, 94, 11, 12), 0);
    make(m_specialDaysEdit, kSpecialDaysEditId, MapUnits(213, 11, 6, 12), 0);

    // Start-up: the first load runs before the list is attached and has its columns.
    UpdateData(false);
    // From here on every load refills the list, such as the one activate runs next.
    m_listAttached = true;
    // The default English names are replaced by the names from CLocaleNames; the check states set
    // by the load are kept.
    for (int k = 0; k < 7; ++k) m_dayBoxes[k].SetWindowText(m_names.m_dayNames[k]);
    m_list.InsertColumn(0, "Date", ui::LVCFMT_LEFT, 70);
    m_list.InsertColumn(1, "Description", ui::LVCFMT_LEFT, 150);
    m_list.SetExtendedListViewStyle(ui::LVS_EX_FULLROWSELECT, ui::LVS_EX_FULLROWSELECT);
    return true;
}

void CovDatePropPageWnd::UpdateData(bool save) {
    if (!save) {
        // With no objects nothing is loaded and the dirty flag is left as it was.
        if (m_objects.empty()) return;
        automation::Dispatch& object = *m_objects.front();
        m_workdays = object.get(kWorkdays).to_i4();
        m_workdaysEdit.SetWindowText(std::to_string(m_workdays));
        // Bit k sets box k: for example 31 (1 + 2 + 4 + 8 + 16) checks Monday to Friday.
        for (int k = 0; k < 7; ++k) m_checks[k] = (m_workdays >> k) & 1;
        m_specialDays = object.get(kSpecialDays).to_string();
        m_specialDaysEdit.SetWindowText(m_specialDays);
        if (m_listAttached) LoadList();
        for (int k = 0; k < 7; ++k) m_dayBoxes[k].SetCheck(m_checks[k] ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        // The colours come back as signed 32-bit values and are kept as their unsigned bit
        // pattern.
        m_nonWorkingDayColor = static_cast<std::uint32_t>(object.get(kNonWorkingDayColor).to_i4());
        m_specialDayColor = static_cast<std::uint32_t>(object.get(kSpecialDayColor).to_i4());
        m_nonWorkingEdit.SetWindowText(std::to_string(m_nonWorkingDayColor));
        m_specialColorEdit.SetWindowText(std::to_string(m_specialDayColor));
        // Invalidate repaints the swatches with the loaded colours.
        m_dirty = false;
        Invalidate();
        return;
    }
    // For example, Monday and Sunday checked give 1 + 64 = 65.
    m_workdays = 0;
    for (int k = 0; k < 7; ++k) {
        m_checks[k] = m_dayBoxes[k].GetCheck() == ui::BST_CHECKED;
        if (m_checks[k]) m_workdays += 1L << k;
    }
    m_workdaysEdit.SetWindowText(std::to_string(m_workdays));
    // The rows are joined in the order the list shows them.
    m_specialDays = JoinSpecialDays(Rows());
    m_specialDaysEdit.SetWindowText(m_specialDays);
    // Text in a colour edit that does not parse keeps the colour last loaded or chosen; the parsed
    // values are written but not stored back into the colour members.
    const std::uint32_t nonWorking = ColourFromText(m_nonWorkingEdit.GetWindowText(), m_nonWorkingDayColor);
    const std::uint32_t special = ColourFromText(m_specialColorEdit.GetWindowText(), m_specialDayColor);
    // Each object gets all four properties in turn; a throwing put stops the loop, so m_dirty is
    // not cleared and earlier writes stay.
    for (const auto& object : m_objects) {
        object->put(kWorkdays, automation::Variant(static_cast<std::int32_t>(m_workdays)));
        object->put(kSpecialDays, automation::Variant(m_specialDays));
        object->put(kNonWorkingDayColor, automation::Variant(static_cast<std::int32_t>(nonWorking)));
        object->put(kSpecialDayColor, automation::Variant(static_cast<std::int32_t>(special)));
    }
    m_dirty = false;
}

void CovDatePropPageWnd::LoadList() {
    m_list.DeleteAllItems();
    // Put in the order the list sorts by (the date text, letters without case, equal ones as
    // they came), each row then takes its place at the end: a long list loads in n log n
    // whatever order the text holds.
    const std::vector<SpecialDayEntry> entries = SplitSpecialDays(m_specialDays);
    // Each date text is paired with its entry's index, so the stable sort keeps equal dates in
    // text order.
    std::vector<std::pair<QString, std::size_t>> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) order.emplace_back(QString::fromStdString(entries[i].date), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [date, index] : order) {
        // Inserting at GetItemCount puts each row at the end of the already sorted rows.
        const int row = m_list.InsertItem(m_list.GetItemCount(), entries[index].date);
        m_list.SetItemText(row, 1, entries[index].description);
    }
}

std::vector<SpecialDayEntry> CovDatePropPageWnd::Rows() const {
    std::vector<SpecialDayEntry> rows;
    // Columns 0 and 1 give the date text and the description of each row, top to bottom.
    for (int i = 0; i < m_list.GetItemCount(); ++i) rows.push_back({m_list.GetItemText(i, 0), m_list.GetItemText(i, 1)});
    return rows;
}

ui::Rect CovDatePropPageWnd::SwatchRect(int buttonId) const {
    // The button coordinates repeat those in CreatePage, so the two must change together.
    const ui::Rect button = buttonId == kNonWorkingColorButtonId ? MapUnits(112, 98, 13, 10) : MapUnits(231, 98, 13, 10);
    // The swatch is kSwatchWidth pixels wide, ending at the button's left edge and matching its
    // height.
    return ui::Rect(button.left - kSwatchWidth, button.top, button.left, button.bottom);
}

bool CovDatePropPageWnd::OnEraseBkgnd(ui::DC& dc) {
    // Returning true reports the background as erased.
    dc.FillSolidRect(GetClientRect(), ui::GetSysColor(ui::COLOR_BTNFACE));
    return true;
}

void CovDatePropPageWnd::OnPaint(ui::DC& dc) {
    // The colours are plain RGB values here, without the framework's colour translation.
    dc.FillSolidRect(SwatchRect(kNonWorkingColorButtonId), ui::COLORREF(m_nonWorkingDayColor & 0xFFFFFF));
    dc.FillSolidRect(SwatchRect(kSpecialColorButtonId), ui::COLORREF(m_specialDayColor & 0xFFFFFF));
}

bool CovDatePropPageWnd::OnCommand(int id, int code, ui::Window* sender) {
    // Only clicks are handled here; any other notification goes to the base class.
    if (code == ui::BN_CLICKED) {
        switch (id) {
            case kNonWorkingColorButtonId:
            case kSpecialColorButtonId: ChooseColor(id); return true;
            case kAddId: OnAdd(); return true;
            case kEditId: OnEdit(); return true;
            case kDeleteId: OnDelete(); return true;
            default:
                // A day box click only marks the page dirty; its state is read on save.
                if (id >= kFirstDayBoxId && id < kFirstDayBoxId + 7) {
                    m_dirty = true;
                    return true;
                }
        }
    }
    return ui::Window::OnCommand(id, code, sender);
}

void CovDatePropPageWnd::ChooseColor(int buttonId) {
    // The dialog opens on colour 0, not on the current colour.
    const std::optional<ui::COLORREF> chosen = ui::Dialogs().ChooseColor(nullptr, 0);
    // Cancelling the chooser changes nothing and leaves the page as dirty as it was.
    if (!chosen) return;
    if (buttonId == kNonWorkingColorButtonId) {
        m_nonWorkingDayColor = *chosen;
        m_nonWorkingEdit.SetWindowText(std::to_string(m_nonWorkingDayColor));
    } else {
        m_specialDayColor = *chosen;
        m_specialColorEdit.SetWindowText(std::to_string(m_specialDayColor));
    }
    m_dirty = true;
    // Repaints the swatch with the chosen colour.
    Invalidate();
}

// Every page message uses the control's caption; the pressed button is returned.
int CovDatePropPageWnd::Message(const char* text, unsigned flags) { return ui::MessageBox(this, text, kMessageCaption, flags); }

void CovDatePropPageWnd::OnAdd() {
    CSpecialDateDlg dialog;
    if (dialog.DoModal(this) != ui::IDOK) return;
    // The new date text is compared exactly with each row's date text.
    const std::string key = SpecialDateText(dialog.m_date.date());
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        if (m_list.GetItemText(i, 0) == key) {
            Message(kAlreadyListed, ui::MB_OK | ui::MB_ICONEXCLAMATION);
            // The existing row is selected and nothing is added.
            m_list.SetItemSelected(i, true);
            return;
        }
    }
    // The list's ascending sort style decides where the new row is shown.
    const int row = m_list.InsertItem(m_list.GetItemCount(), key);
    m_list.SetItemText(row, 1, dialog.m_description);
    m_dirty = true;
}

void CovDatePropPageWnd::OnEdit() {
    // Only the first selected row is edited.
    const int row = m_list.GetNextItem(-1, ui::LVNI_SELECTED);
    if (row < 0) {
        Message(kSelectToEdit, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    }
    CSpecialDateDlg dialog;
    // A row whose date text is not a date opens on today.
    dialog.m_date = QDateTime(ParseSpecialDate(m_list.GetItemText(row, 0), dialog.m_date.date()), QTime(0, 0));
    dialog.m_description = m_list.GetItemText(row, 1);
    if (dialog.DoModal(this) != ui::IDOK) return;
    // The row keeps its place and may now repeat another row's date.
    m_list.SetItemText(row, 0, SpecialDateText(dialog.m_date.date()));
    m_list.SetItemText(row, 1, dialog.m_description);
    m_dirty = true;
}

void CovDatePropPageWnd::OnDelete() {
    if (m_list.GetNextItem(-1, ui::LVNI_SELECTED) < 0) {
        Message(kSelectToDelete, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    }
    // One confirmation covers every selected row.
    if (Message(kConfirmDelete, ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) return;
    // The search restarts from -1 after each deletion because the remaining rows shift up.
    for (int row; (row = m_list.GetNextItem(-1, ui::LVNI_SELECTED)) >= 0;) m_list.DeleteItem(row);
    m_dirty = true;
}
