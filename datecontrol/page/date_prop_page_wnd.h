// The window of the date control's property page ("General", 250 x 110 dialog units): the
// working days, the non-working and special day colours with their swatches, and the list of
// special days with Add, Edit and Delete. The hidden edits carry the values exchanged with
// the edited objects' properties, read and written by name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "locale_names.h"
#include "special_days.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/edit.h"
#include "ui/group_box.h"
#include "ui/list_view.h"
#include "ui/static.h"

class CovDatePropPageWnd : public ui::Window {
public:
    using Objects = std::vector<std::shared_ptr<automation::Dispatch>>;

    enum : int {
        kFirstDayBoxId = 205,  // 205 to 211
        kWorkdaysEditId = 212,
        kNonWorkingColorEditId = 213,
        kSpecialColorEditId = 214,
        kNonWorkingColorButtonId = 215,
        kSpecialColorButtonId = 216,
        kSpecialDaysEditId = 217,
        kListId = 226,
        kAddId = 227,
        kEditId = 228,
        kDeleteId = 229,
    };
    static constexpr int kWidthUnits = 250;
    static constexpr int kHeightUnits = 110;
    static constexpr int kSwatchWidth = 40;
    static constexpr const char* kMessageCaption = "OV Date Control";
    static constexpr const char* kAlreadyListed = "This date is already in list.";
    static constexpr const char* kSelectToEdit = "Please select item to edit.";
    static constexpr const char* kSelectToDelete = "Please select item to delete.";
    static constexpr const char* kConfirmDelete = "Are you sure to delete selected item(s)?";

    // `objects` is the page's list of edited objects; it outlives the window.
    explicit CovDatePropPageWnd(const Objects& objects);
    ~CovDatePropPageWnd() override;

    // Makes the window and its controls and runs the page's start-up (a first load, the day
    // names, the list's columns).
    bool CreatePage(QWidget* parent);
    // Dialog units of the page's font ("MS Sans Serif" 8) to pixels.
    static ui::Rect MapUnits(int x, int y, int cx, int cy);
    static ui::Font PageFont();

    // Loads the page from the first object (save false) or writes it into every object (save
    // true; an object's refusal raises its automation::Error, after the values before it
    // were written).
    void UpdateData(bool save);
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

    // The rows of the list, top to bottom.
    std::vector<SpecialDayEntry> Rows() const;
    std::uint32_t NonWorkingDayColor() const { return m_nonWorkingDayColor; }
    std::uint32_t SpecialDayColor() const { return m_specialDayColor; }
    // Where the swatch beside a colour button is painted.
    ui::Rect SwatchRect(int buttonId) const;

protected:
    void OnPaint(ui::DC& dc) override;
    bool OnEraseBkgnd(ui::DC& dc) override;
    bool OnCommand(int id, int code, ui::Window* sender) override;

private:
    void ChooseColor(int buttonId);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void LoadList();
    int Message(const char* text, unsigned flags);

    const Objects& m_objects;
    CLocaleNames m_names;
    long m_workdays = 0;
    std::array<bool, 7> m_checks{};
    std::string m_specialDays;
    std::uint32_t m_nonWorkingDayColor = 0;
    std::uint32_t m_specialDayColor = 0;
    bool m_listAttached = false;
    bool m_dirty = false;

    ui::GroupBox m_workingGroup;
    ui::GroupBox m_specialGroup;
    std::array<ui::CheckBox, 7> m_dayBoxes;
    ui::Static m_nonWorkingLabel;
    ui::Static m_specialLabel;
    ui::Button m_nonWorkingButton;
    ui::Button m_specialButton;
    ui::Button m_addButton;
    ui::Button m_editButton;
    ui::Button m_deleteButton;
    ui::Edit m_workdaysEdit;
    ui::Edit m_nonWorkingEdit;
    ui::Edit m_specialColorEdit;
    ui::Edit m_specialDaysEdit;
    ui::ListView m_list;
};
