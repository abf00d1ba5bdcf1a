// The date control: one date (single mode) or a start and an end date (range mode), shown in
// two segmented edits with a drop button, handed to the host as properties, SQL date
// literals and events. This class holds the state, the automation interface and the
// persisted properties; the children are reached through their links (date_edit_link.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QPointer>
#include <QSize>

#include "automation/dispatch_object.h"
#include "automation/font_object.h"
#include "automation/property_bag.h"
#include "automation/windowed_control.h"
#include "calendar_button.h"
#include "calendar_link.h"
#include "date_edit_link.h"
#include "ovdate_identity.h"
#include "ui/drawing_tools.h"
#include "ui/geometry.h"
#include "ui/messages.h"
#include "ui/theme.h"
#include "ui/color.h"

class CovDateCtrlWnd;
class QPainter;
class QRect;

namespace ui {
class DC;
}

class CovDateCtrl : public automation::DispatchObject,
                    public automation::WindowedControl,
                    public automation::PersistPropertyBag,
                    public CCalendarButtonOwner {
public:
    // Dispatch ids of the properties and methods the children and the calendar call back.
    enum DispId : automation::DispId {
        dispidStartDate = 1,
        dispidEndDate = 2,
        dispidAboutBox = -552,
    };
    enum EventId : automation::DispId {
        eventChange = 1,
        eventDropDown = 2,
        eventCloseUp = 3,
        eventKeyDown = -602,
        eventKeyUp = -604,
        eventClick = -600,
        eventDblClick = -601,
    };
    // Values of the enumerations the properties use.
    enum : std::int32_t { dtcSingleDate = 1, dtcDateRange = 2 };
    enum : std::int32_t { dtcLeft = 0, dtcCenter = 1, dtcRight = 2 };
    enum : std::int32_t { dtcShortDate = 0, dtcLongDate = 1, dtcCustom = 2 };
    enum : std::int32_t { dtcStartDate = 0, dtcEndDate = 1 };
    enum : std::int32_t { dtcVertical = 0, dtcHorizontal = 1 };
    enum : std::int32_t { dtcOVStyle = 0, dtcComboStyle = 1 };

    CovDateCtrl();
    ~CovDateCtrl() override;

    // --- hosting --------------------------------------------------------------------------
    automation::WindowedControl* windowed_control() override { return this; }
    automation::PersistPropertyBag* persist_property_bag() override { return this; }
    // The control's one property page, "General".
    std::vector<std::string> property_pages() const override {
        return {ovdate::kLibrary.property_page.clsid};
    }
    void set_site(automation::ControlSite* site) override;
    QWidget* create_window(QWidget* parent) override;
    void destroy_window() override;
    QWidget* window() const override;
    QSize preferred_size() const override { return {120, 24}; }
    void set_extent(QSize size) override;
    bool draw_windowless(QPainter& painter, const QRect& bounds) override {
        DrawWindowless(painter, bounds);
        return true;
    }

    // --- persistence (DoPropExchange) -----------------------------------------------------
    void init_new() override { OnResetState(); }
    void load(const automation::PropertyBag& bag) override;
    void save(automation::PropertyBag& bag, bool clear_dirty) override;
    bool is_dirty() const override { return m_modified; }
    void OnResetState();

    // --- date properties ------------------------------------------------------------------
    automation::Variant GetStartDate() const { return DateValue(m_startDate); }
    automation::Variant GetEndDate() const { return DateValue(m_endDate); }
    void SetStartDate(const automation::Variant& value);
    void SetEndDate(const automation::Variant& value);
    double StartDateValue() const { return m_startDate; }
    double EndDateValue() const { return m_endDate; }

    // --- the other properties (setters apply the rules of the interface) --------------------
    void SetControlType(std::int32_t value);
    void SetDateSpacing(std::int16_t value);
    void SetAlign(std::int32_t value);
    void SetFormat(std::int32_t value);
    void SetCustomFormat(const std::string& value);
    void SetCalendarColor(std::uint32_t& field, std::int32_t value);
    void SetBackColor(std::int32_t value);
    void SetEnabled(bool value);
    void SetCheckBox(bool value);
    void SetOrientation(std::int16_t value);
    void SetShowTabs(bool value);
    void SetBackgroundPicture(const automation::Variant& value);
    void SetShowCalendarButton(bool value);
    void SetCalendarButtonStyle(std::int32_t value);
    void SetInitialMonthColumns(std::int32_t value);
    void SetInitialMonthRows(std::int32_t value);
    void SetForceXPStyle(bool value);
    void SetFont(const automation::Variant& value);

    // --- methods -------------------------------------------------------------------------
    void AboutBox();
    void SetCurrentDate();
    std::string GetSQLDate(std::int16_t forDate) const;
    std::string GetSQLDateRange() const;
    std::int16_t Validate();
    void ShowCalendar();

    // --- events --------------------------------------------------------------------------
    void FireChange() { fire(eventChange); }
    void FireDropDown() { fire(eventDropDown); }
    void FireCloseUp() { fire(eventCloseUp); }
    void FireClick() override { fire(eventClick); }
    void FireDblClick() override { fire(eventDblClick); }
    // KeyCode by reference: a sink may change or clear the key.
    void FireKeyDown(std::int16_t& keyCode, std::int16_t shift);
    void FireKeyUp(std::int16_t& keyCode, std::int16_t shift);

    // --- what the children, the calendar and the layout pass read --------------------------
    std::int32_t m_controlType = dtcSingleDate;
    std::int32_t m_dateSpacing = 3;
    std::int32_t m_align = dtcCenter;
    std::int32_t m_format = dtcShortDate;
    std::string m_customFormat;
    bool m_calendarXPStyle = true;
    bool m_forceXPStyle = true;
    bool m_flatDateEdit = false;
    bool m_flatSelectButton = false;
    std::uint32_t m_flatBorderColor = 0;
    std::int32_t m_initialMonthColumns = 2;
    std::int32_t m_initialMonthRows = 1;
    std::uint32_t m_calendarHighlightColor = 0xFDD8CA;
    std::uint32_t m_calendarBackColor = 0xFFFFFF;
    std::uint32_t m_calendarForeColor = 0x666666;
    std::uint32_t m_calendarGrayedColor = 0xC0C0C0;
    std::int32_t m_workdays = 127;
    std::string m_specialDays;
    std::uint32_t m_nonWorkingDayColor = 180;
    std::uint32_t m_specialDayColor = 180;
    bool m_checkBox = false;
    bool m_showTabs = true;
    bool m_showCalendarButton = true;
    int m_editHeight = 20;
    std::int32_t m_calendarButtonStyle = dtcComboStyle;
    std::int32_t m_orientation = dtcVertical;
    std::uint32_t m_backColor = 0;
    bool m_enabled = true;
    std::string m_localizeToday = "Today: ";
    std::string m_localizeDay = "Day";
    std::string m_localizeQuarter = "Quarter: ";
    std::string m_localizeMonthYear = " Month+Year";
    QImage m_backgroundPicture;

    const automation::FontDesc& Font() const { return m_font->font(); }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // True at run time; a control without a site counts as running.
    bool AmbientUserMode() const;
    // An OLE_COLOR as a COLORREF (system colours 0x800000nn to the scheme's colour).
    static ui::COLORREF TranslateColor(std::uint32_t oleColor);
    ui::COLORREF AmbientBackColor() const;
    automation::ControlSite* Site() const { return m_site; }

    // The children, attached by the layout pass; null until then.
    void AttachEdits(std::unique_ptr<CDateEditLink> startEdit, std::unique_ptr<CDateEditLink> endEdit);
    void AttachButton(std::unique_ptr<CCalendarButtonLink> button);
    CDateEditLink* StartEdit() const { return m_startEdit.get(); }
    CDateEditLink* EndEdit() const { return m_endEdit.get(); }
    CCalendarButtonLink* Button() const { return m_button.get(); }

    // Whether the theme class "COMBOBOX" opens; ForceXPStyle stays TRUE only when it does.
    // The visual-styles binding installs its answer; until then every theme opens.
    static void SetComboBoxThemeProbe(std::function<bool()> probe);
    // The about box, shown modally by AboutBox; installed by the about box's library.
    static void SetAboutBoxPresenter(std::function<void(CovDateCtrl&)> presenter);

    // Makes a segmented edit for date 1 (start) or 2 (end); installed by the edit's library.
    // Without a factory the control has no edits: its face shows the dates.
    using DateEditFactory = std::function<std::unique_ptr<CDateEditLink>(CovDateCtrl&, int whichDate)>;
    static void SetDateEditFactory(DateEditFactory factory);

    // Makes the drop-down calendar of a control; installed by the calendar's library.
    // Without a factory the control has no calendar: the drop button fires Click only.
    using CalendarFactory = std::function<std::unique_ptr<CCalendarLink>(CovDateCtrl&)>;
    static void SetCalendarFactory(CalendarFactory factory);
    // The calendar, null until first needed (drop button, right click, a calendar colour).
    CCalendarLink* Calendar() const { return m_calendar.get(); }
    // A right click on edit 1 (start) or 2 (end): the calendar opens for that date with its
    // top-left corner at anchor on the screen (the edit's left, its bottom less 14).
    void OpenCalendarFromEdit(int whichDate, ui::Point anchor);

    // A date the user chose in edit 1 or 2: asks the host, tells it, puts the date and fires
    // Change. False when the host refused; the edit then shows the control's value again.
    bool ApplyUserDate(int whichDate, double value);

    // --- layout, face and keyboard (ovdate_layout.cpp, ovdate_face.cpp, ovdate_keyboard.cpp)
    // The layout pass over the control's bounds: the face, then the children's windows when
    // the control has a window. A pass that starts while another one runs returns at once.
    void OnDraw(ui::DC& dc, const ui::Rect& bounds, bool placeChildren = true);
    // The face alone, for a host that draws the control without its window.
    void DrawWindowless(QPainter& painter, const QRect& bounds);
    void ComputeEditHeight(int availableHeight);
    void DrawFace(ui::DC& dc, const ui::Rect& bounds, int buttonX, int buttonY, int editWidth);
    std::string FormatDateText(double date) const;
    void UpdateChildFonts();
    // True when the message was consumed.
    bool PreTranslateMessage(const ui::Message& message);
    // The control's window took the focus from old (null: from outside).
    void OnSetFocus(ui::Window* old);
    // After the window's creation: ForceXPStyle stays TRUE only when the theme opens.
    void OnWindowCreated();
    int ButtonWidth() const { return m_buttonWidth; }
    int ButtonHeight() const { return m_buttonHeight; }
    const std::optional<ui::Font>& ChildFont() const { return m_childFont; }
    // The stock font as the window layer's font.
    ui::Font StockFont() const;

    // --- CCalendarButtonOwner ---------------------------------------------------------------
    bool ForceXPStyle() const override { return m_forceXPStyle; }
    bool ShowTabs() const override { return m_showTabs; }
    bool IsRangeMode() const override { return m_controlType != dtcSingleDate; }
    void ActivateIfNeeded() override;
    void EnsureCalendar() override;
    bool CalendarHasFocus() const override;
    void CloseCalendar() override;
    void OpenCalendarAt(ui::Point anchor, int corner, int target) override;

    // What an invalidate of the whole control does (InvalidateControl); relayout false when
    // nothing can have moved (a new date), so no layout pass is posted.
    void InvalidateControl(bool relayout = true);
    void OnWindowGone();
    // After a load: an existing window and calendar show the loaded values.
    void ShowLoadedState();

private:
    static automation::Variant DateValue(double date);
    void DeclareInterface();
    void PutDate(const automation::Variant& value, double& field, CDateEditLink* edit,
                 const char* errorText);
    // Design-time-only properties raise 380 with their own text at run time.
    void RequireDesignTime(const char* errorText) const;
    void DestroyButtonWindow();
    void DestroyEditWindow(CDateEditLink* edit);
    // The values every property has after a reset (today from the os clock).
    void ResetFields();
    void ExchangeLoad(const automation::PropertyBag& bag);
    void LayoutChildren(const ui::Rect& bounds, int buttonX, int buttonY, int editWidth);
    // One layout pass over the window's client area, outside a paint.
    void RunLayoutPass();
    // The focus is on the control's window or one of its children.
    bool FocusInside() const;
    void PlaceEditWindow(CDateEditLink& edit, const ui::Rect& rect, int id, double date, bool bottom,
                         bool singleMode);
    void DrawDateBox(ui::DC& dc, ui::HTHEME theme, const ui::Rect& box, double date, bool narrowForButton);
    void Paste();
    // The focused edit: the start edit, else the end edit when it has a window; null when neither.
    CDateEditLink* FocusedEdit() const;
    // The rows of the Tab and Enter table; true when the key is consumed.
    bool TabFromStart(bool shift);
    bool TabFromEnd(bool shift);
    bool TabFromButton(bool shift);
    bool TabToButton();
    void TabOut(bool backwards);

    automation::ControlSite* m_site = nullptr;
    bool m_installedDialogs = false;
    bool m_installedClock = false;
    QPointer<CovDateCtrlWnd> m_window;
    QSize m_extent{120, 24};
    bool m_modified = false;
    std::shared_ptr<automation::FontObject> m_font;
    std::unique_ptr<CDateEditLink> m_startEdit, m_endEdit;
    std::unique_ptr<CCalendarButtonLink> m_button;
    std::unique_ptr<CCalendarLink> m_calendar;
    double m_startDate = 0.0;
    double m_endDate = 0.0;
    int m_buttonWidth = 20;
    int m_buttonHeight = 20;
    std::optional<ui::Font> m_childFont;
    std::optional<ui::COLORREF> m_backBrush;
    // Set while the Tab table hands the focus to the control's window from the drop button.
    bool m_focusFromButton = false;
    bool m_layoutPosted = false;
};
