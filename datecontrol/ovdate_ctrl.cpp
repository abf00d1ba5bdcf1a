#include "ovdate_ctrl.h"

#include "automation/error.h"
#include "automation/ole_date.h"
#include "automation/picture_object.h"
#include "date_about_dlg.h"
#include "date_put.h"
#include "ovdate_button_link.h"
#include "theme_api.h"
#include "ovdate_ctrl_wnd.h"
#include "sql_date_literal.h"
#include "os/clock.h"
#include "today.h"
#include <QApplication>
#include <QPainter>
#include <QRegion>

#include "ui/dc.h"
#include "ui/dialogs.h"
#include "ui/messages.h"

using automation::Error;
using automation::ErrorCode;
using automation::Variant;

namespace {

// Whether the theme class "COMBOBOX" opens, asked of the visual-styles binding.
bool ComboBoxThemeOpens() {
    CThemeApi& api = CThemeApi::Get();
    ui::HTHEME theme = api.OpenThemeData(nullptr, "COMBOBOX");
    if (!theme) return false;
    api.CloseThemeData(theme);
    return true;
}

std::function<bool()>& ComboBoxThemeProbe() {
    static std::function<bool()> probe = ComboBoxThemeOpens;
    return probe;
}

std::function<void(CovDateCtrl&)>& AboutBoxPresenter() {
    static std::function<void(CovDateCtrl&)> presenter = [](CovDateCtrl& control) {
        CDateAboutDlg(static_cast<ui::Window*>(static_cast<CovDateCtrlWnd*>(control.window()))).DoModal();
    };
    return presenter;
}

CovDateCtrl::DateEditFactory& EditFactory() {
    static CovDateCtrl::DateEditFactory factory;
    return factory;
}

[[noreturn]] void Refuse(const char* text) { throw Error(ErrorCode::InvalidPropertyValue, text); }

}  // namespace

CovDateCtrl::CovDateCtrl()
    : DispatchObject(ovdate::kDispInterfaceName, ovdate::kEventInterfaceName), m_font(std::make_shared<automation::FontObject>()) {
    DeclareInterface();
    members().set_attributes({ovdate::kDispInterfaceId, ovdate::kDispInterfaceHelp},
                             {ovdate::kEventInterfaceId, ovdate::kEventInterfaceHelp});
    m_font->on_changed([this] {
        SetModifiedFlag();
        InvalidateControl();
    });
    ResetFields();
    m_button = std::make_unique<CCalendarButtonWindowLink>(*this);
    if (EditFactory()) {
        m_startEdit = EditFactory()(*this, 1);
        m_endEdit = EditFactory()(*this, 2);
    }
}

CovDateCtrl::~CovDateCtrl() {
    destroy_window();
    m_calendar.reset();
}

void CovDateCtrl::SetComboBoxThemeProbe(std::function<bool()> probe) { ComboBoxThemeProbe() = std::move(probe); }

void CovDateCtrl::SetDateEditFactory(DateEditFactory factory) { EditFactory() = std::move(factory); }

void CovDateCtrl::SetAboutBoxPresenter(std::function<void(CovDateCtrl&)> presenter) {
    AboutBoxPresenter() = std::move(presenter);
}

// --- hosting ---------------------------------------------------------------------------------

void CovDateCtrl::set_site(automation::ControlSite* site) {
    m_site = site;
    // The host's dialogs and clock serve this library's copy of the layers: "today" is the
    // host's today, and a scripted host answers every dialog.
    // What the site does not offer stays as it is (a test's own clock, say).
    auto* dialogs = site ? site->service<ui::DialogService>(automation::kDialogServiceName) : nullptr;
    if (dialogs || m_installedDialogs) ui::SetDialogService(dialogs);
    m_installedDialogs = dialogs != nullptr;
    auto* clock = site ? site->service<os::Clock>(os::kClockServiceName) : nullptr;
    if (clock || m_installedClock) os::use_clock(clock);
    m_installedClock = clock != nullptr;
}

QWidget* CovDateCtrl::create_window(QWidget* parent) {
    if (m_window) return m_window;
    auto* window = new CovDateCtrlWnd(*this);
    m_window = window;
    if (!window->Create(parent, ui::Rect(0, 0, m_extent.width(), m_extent.height()), 0,
                        ui::WS_CHILD | ui::WS_VISIBLE)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CovDateCtrl::OnWindowCreated() {
    // Without the theme ForceXPStyle cannot draw themed; switched off, the control is unchanged
    // as far as saving goes.
    if (!ComboBoxThemeOpens()) m_forceXPStyle = false;
}

void CovDateCtrl::destroy_window() {
    if (!m_window) return;
    // The children's windows go first, then the control's own.
    DestroyEditWindow(m_startEdit.get());
    DestroyEditWindow(m_endEdit.get());
    DestroyButtonWindow();
    delete m_window.data();
}

QWidget* CovDateCtrl::window() const { return m_window.data(); }

void CovDateCtrl::set_extent(QSize size) {
    m_extent = size;
    if (m_window)
        m_window->SetWindowPos(nullptr, 0, 0, size.width(), size.height(), ui::SWP_NOMOVE | ui::SWP_NOZORDER);
}

void CovDateCtrl::OnWindowGone() {
    // The drop button object is the control's: taken out before its parent window goes.
    DestroyButtonWindow();
    m_window = nullptr;
}

void CovDateCtrl::InvalidateControl(bool relayout) {
    if (!m_window) return;
    // The children clip the face: only what they leave uncovered is painted again (a repaint
    // under them would repaint them as well, for nothing).
    QRegion uncovered(m_window->rect());
    for (QObject* child : m_window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && widget->isVisible()) uncovered -= widget->geometry();
    }
    if (!uncovered.isEmpty()) m_window->update(uncovered);
    // A new date moves nothing: the edits show it themselves.
    if (!relayout) return;
    // Children that cover the whole face keep the toolkit from painting the control again, so
    // the layout pass that places them and hands them the font is posted as well (once).
    if (m_layoutPosted || !m_startEdit || !m_startEdit->HasWindow()) return;
    m_layoutPosted = m_window->PostToWindow([this] {
        m_layoutPosted = false;
        RunLayoutPass();
    });
}

void CovDateCtrl::RunLayoutPass() {
    if (!m_window) return;
    QImage scratch(std::max(1, m_window->width()), std::max(1, m_window->height()), QImage::Format_RGB32);
    QPainter painter(&scratch);
    ui::DC dc(painter, m_window->GetClientRect());
    OnDraw(dc, m_window->GetClientRect());
}

bool CovDateCtrl::FocusInside() const {
    if (!m_window) return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == m_window.data() || m_window->isAncestorOf(focus));
}

void CovDateCtrl::ShowLoadedState() {
    // The calendar read its colours, grid and captions when it was made: it is made again
    // from the loaded values at its next need.
    if (m_calendar) {
        CloseCalendar();
        m_calendar.reset();
    }
    if (!m_window) return;
    // A window made before the load shows what a window made after it would: the children
    // are made again by a layout pass from the loaded format, dates, check box, range,
    // alignment, font and colours, and the focus stays in the control.
    const bool hadFocus = FocusInside();
    OnWindowCreated();
    m_window->EnableWindow(m_enabled);
    DestroyEditWindow(m_startEdit.get());
    DestroyEditWindow(m_endEdit.get());
    DestroyButtonWindow();
    RunLayoutPass();
    m_window->update();
    if (hadFocus && !FocusedEdit() && m_startEdit && m_startEdit->HasWindow()) m_startEdit->TakeFocus();
}

bool CovDateCtrl::AmbientUserMode() const { return m_site ? m_site->ambient_user_mode() : true; }

ui::COLORREF CovDateCtrl::TranslateColor(std::uint32_t oleColor) {
    if ((oleColor & 0xFF000000u) == 0x80000000u) return ui::GetSysColor(static_cast<int>(oleColor & 0xFFu));
    return oleColor & 0x00FFFFFFu;
}

ui::COLORREF CovDateCtrl::AmbientBackColor() const {
    return TranslateColor(m_site ? m_site->ambient_back_color() : 0x80000000u | ui::COLOR_WINDOW);
}

void CovDateCtrl::AttachEdits(std::unique_ptr<CDateEditLink> startEdit, std::unique_ptr<CDateEditLink> endEdit) {
    m_startEdit = std::move(startEdit);
    m_endEdit = std::move(endEdit);
}

void CovDateCtrl::AttachButton(std::unique_ptr<CCalendarButtonLink> button) { m_button = std::move(button); }

void CovDateCtrl::DestroyEditWindow(CDateEditLink* edit) {
    if (!edit || !edit->HasWindow()) return;
    // A button inside this edit goes with it; the next layout pass makes it again.
    if (m_button && m_button->GetWindow() && edit->GetWindow() && m_button->GetWindow()->GetParent() == edit->GetWindow())
        DestroyButtonWindow();
    edit->DestroyWindow();
}

void CovDateCtrl::DestroyButtonWindow() {
    if (m_button && m_button->HasWindow()) m_button->DestroyWindow();
}

void CovDateCtrl::RequireDesignTime(const char* errorText) const {
    if (AmbientUserMode()) Refuse(errorText);
}

// --- dates -----------------------------------------------------------------------------------

Variant CovDateCtrl::DateValue(double date) {
    if (date == 0.0) return Variant(automation::Null{});
    return Variant(automation::Date{date});
}

void CovDateCtrl::PutDate(const Variant& value, double& field, CDateEditLink* edit, const char* errorText) {
    const std::optional<double> date = DateFromPutValue(value);
    if (!date) Refuse(errorText);
    field = *date;
    if (edit && edit->HasWindow()) {
        edit->SetDate(field);
        edit->UpdateText();
        edit->SelectSegment(edit->GetCurrentSegment());
    }
    // A put fires no Change and no bound-property notice: those belong to the user's actions.
    SetModifiedFlag();
    InvalidateControl(false);
}

void CovDateCtrl::SetStartDate(const Variant& value) {
    PutDate(value, m_startDate, m_startEdit.get(), "Invalid property value (StartDate) !");
}

void CovDateCtrl::SetEndDate(const Variant& value) {
    PutDate(value, m_endDate, m_endEdit.get(), "Invalid property value (EndDate) !");
}

// --- properties ------------------------------------------------------------------------------

bool CovDateCtrl::ApplyUserDate(int whichDate, double value) {
    CDateEditLink* edit = whichDate == 1 ? m_startEdit.get() : m_endEdit.get();
    const automation::DispId id = whichDate == 1 ? dispidStartDate : dispidEndDate;
    if (m_site && !m_site->request_edit(id)) {
        // Refused: the edit shows the control's value again, so what it shows is what the
        // host reads.
        if (edit && edit->HasWindow()) {
            const int segment = edit->GetCurrentSegment();
            edit->SetDate(whichDate == 1 ? m_startDate : m_endDate);
            edit->UpdateText();
            edit->SelectSegment(segment);
        }
        return false;
    }
    if (m_site) m_site->changed(id);
    const int segment = edit && edit->HasWindow() ? edit->GetCurrentSegment() : 0;
    const Variant date(automation::Date{value});
    if (whichDate == 1) SetStartDate(date);
    else SetEndDate(date);
    if (edit && edit->HasWindow()) edit->SelectSegment(segment);
    FireChange();
    return true;
}

void CovDateCtrl::ActivateIfNeeded() {
    // A hosted window of this layer is live from its creation: in-place activation leaves
    // nothing further to do.
}

void CovDateCtrl::SetControlType(std::int32_t value) {
    RequireDesignTime("ControlType property can be used only in design time!");
    m_controlType = value;
    DestroyButtonWindow();
    if (value == dtcSingleDate) DestroyEditWindow(m_endEdit.get());
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetDateSpacing(std::int16_t value) {
    if (value < 0) Refuse("DateSpacing property must be >= 0 !");
    m_dateSpacing = value;
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetAlign(std::int32_t value) {
    m_align = value;
    // The edits take their alignment when they are created: the next layout pass makes them again.
    DestroyEditWindow(m_startEdit.get());
    DestroyEditWindow(m_endEdit.get());
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetFormat(std::int32_t value) {
    m_format = value;
    for (CDateEditLink* edit : {m_startEdit.get(), m_endEdit.get()}) {
        if (!edit || !edit->HasWindow()) continue;
        edit->SetFormat(value, edit->GetCustomPicture());
        edit->UpdateText();
        edit->SelectSegment(edit->GetCurrentSegment());
    }
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetCustomFormat(const std::string& value) {
    m_customFormat = value;
    for (CDateEditLink* edit : {m_startEdit.get(), m_endEdit.get()}) {
        if (!edit || !edit->HasWindow()) continue;
        edit->SetFormat(edit->GetFormatKind(), value);
        edit->UpdateText();
        edit->SelectSegment(edit->GetCurrentSegment());
    }
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetCalendarColor(std::uint32_t& field, std::int32_t value) {
    // The calendar reads its colours when it is made and from these handlers afterwards.
    field = static_cast<std::uint32_t>(value);
    SetModifiedFlag();
    EnsureCalendar();
    if (!m_calendar) return;
    const ui::COLORREF color = TranslateColor(field);
    if (&field == &m_calendarHighlightColor) m_calendar->SetHighlightColor(color);
    else if (&field == &m_calendarBackColor) m_calendar->SetBackColor(color);
    else if (&field == &m_calendarForeColor) m_calendar->SetForeColor(color);
    else if (&field == &m_calendarGrayedColor) m_calendar->SetGrayedColor(color);
}

void CovDateCtrl::SetBackColor(std::int32_t value) {
    m_backColor = static_cast<std::uint32_t>(value);
    SetModifiedFlag();
    InvalidateControl();
    for (CDateEditLink* edit : {m_startEdit.get(), m_endEdit.get()}) {
        if (edit && edit->HasWindow()) edit->RedrawNow();
    }
}

void CovDateCtrl::SetEnabled(bool value) {
    m_enabled = value;
    for (CDateEditLink* edit : {m_startEdit.get(), m_endEdit.get()}) {
        if (edit && edit->HasWindow()) edit->EnableWindow(value);
    }
    if (m_button && m_button->HasWindow()) m_button->EnableWindow(value);
    if (m_window) m_window->EnableWindow(value);
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetCheckBox(bool value) {
    RequireDesignTime("CheckBox property can be used only in design time!");
    m_checkBox = value;
    for (CDateEditLink* edit : {m_startEdit.get(), m_endEdit.get()}) {
        if (edit && edit->HasWindow()) edit->ShowCheckBox(value);
    }
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetOrientation(std::int16_t value) {
    m_orientation = value;  // sign-extended
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetShowTabs(bool value) {
    RequireDesignTime("ShowTabs property can be used only in design time!");
    m_showTabs = value;
    SetModifiedFlag();
}

void CovDateCtrl::SetBackgroundPicture(const Variant& value) {
    RequireDesignTime("BackgroundPicture property can be used only in design time!");
    const Variant& v = value.deref();
    QImage image;
    if (v.type() == automation::VarType::Dispatch && v.dispatch_value()) {
        auto* picture = dynamic_cast<automation::PictureObject*>(v.dispatch_value().get());
        if (!picture) throw Error(ErrorCode::TypeMismatch);
        image = picture->image();
    } else if (!(v.type() == automation::VarType::Dispatch || v.is_empty() || v.is_null())) {
        throw Error(ErrorCode::TypeMismatch);
    }
    m_backgroundPicture = std::move(image);
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetShowCalendarButton(bool value) {
    m_showCalendarButton = value;
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetCalendarButtonStyle(std::int32_t value) {
    RequireDesignTime("CalendarButtonStyle property can be used only in design time!");
    m_calendarButtonStyle = value;
    DestroyButtonWindow();
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetInitialMonthColumns(std::int32_t value) {
    if (value < 1) Refuse("InitialMonthColumns must be >= 1!");
    m_initialMonthColumns = value;
    SetModifiedFlag();
}

void CovDateCtrl::SetInitialMonthRows(std::int32_t value) {
    if (value < 1) Refuse("InitialMonthRows must be >= 1!");
    m_initialMonthRows = value;
    SetModifiedFlag();
}

void CovDateCtrl::SetForceXPStyle(bool value) {
    m_forceXPStyle = value;
    if (m_forceXPStyle && ComboBoxThemeProbe() && !ComboBoxThemeProbe()()) m_forceXPStyle = false;
    SetModifiedFlag();
    InvalidateControl();
}

void CovDateCtrl::SetFont(const Variant& value) {
    const Variant& v = value.deref();
    if (v.type() != automation::VarType::Dispatch || !v.dispatch_value()) throw Error(ErrorCode::TypeMismatch);
    automation::Dispatch& source = *v.dispatch_value();
    if (auto* font = dynamic_cast<automation::FontObject*>(&source)) {
        m_font->set_font(font->font());
    } else {
        automation::FontDesc desc;
        desc.name = source.get("Name").to_string();
        desc.point_size = source.get("Size").to_r8();
        desc.weight = source.get("Bold").to_bool() ? 700 : 400;
        desc.italic = source.get("Italic").to_bool();
        desc.underline = source.get("Underline").to_bool();
        desc.strikethrough = source.get("Strikethrough").to_bool();
        m_font->set_font(desc);
    }
    SetModifiedFlag();
    InvalidateControl();
}

// --- methods ---------------------------------------------------------------------------------

void CovDateCtrl::AboutBox() {
    if (AboutBoxPresenter()) AboutBoxPresenter()(*this);
}

void CovDateCtrl::SetCurrentDate() {
    const Variant today(automation::Date{TodayAtMidnight()});
    SetStartDate(today);
    SetEndDate(today);
}

std::string CovDateCtrl::GetSQLDate(std::int16_t forDate) const {
    return SqlDateFor(m_controlType, forDate, m_startDate, m_endDate);
}

std::string CovDateCtrl::GetSQLDateRange() const { return SqlDateRange(m_controlType, m_startDate, m_endDate); }

std::int16_t CovDateCtrl::Validate() {
    if (!m_startEdit || !m_startEdit->HasWindow()) return 0;
    bool accepted = m_startEdit->CommitSegment();
    if (m_endEdit && m_endEdit->HasWindow()) accepted = m_endEdit->CommitSegment() && accepted;
    return accepted ? 1 : 0;
}

void CovDateCtrl::ShowCalendar() {
    // Exactly the drop button's click. Until the button is attached, that is its Click.
    if (m_button) m_button->OnClicked();
    else FireClick();
}

void CovDateCtrl::FireKeyDown(std::int16_t& keyCode, std::int16_t shift) {
    Variant code(keyCode);
    fire(eventKeyDown, Variant::ref(code, automation::VarType::I2), shift);
    keyCode = code.to_i2();
}

void CovDateCtrl::FireKeyUp(std::int16_t& keyCode, std::int16_t shift) {
    Variant code(keyCode);
    fire(eventKeyUp, Variant::ref(code, automation::VarType::I2), shift);
    keyCode = code.to_i2();
}
