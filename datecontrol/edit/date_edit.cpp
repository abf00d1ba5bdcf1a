/*
 * Implements the segmented date edit. SetDate cuts a date to whole seconds and rebuilds the
 * segments, which are cached by date, format kind, picture, locale id and Qt locale name.
 * UpdateText shows the text built in that same pass. Typed digits are counted in typed_, and
 * CommitSegment turns them into a date part when a segment fills up, on a click, on Tab, Enter or
 * an arrow key, or when focus is lost. Each user change goes through NotifyDateChanged to the
 * owner's ApplyUserDate, and a refusal reloads the owner's value. OnKeyDown sets pass_key_, which
 * decides whether the base edit and OnChar see a key.
 */
#include "date_edit.h"

#include <algorithm>

#include <QLocale>

#include "automation/ole_date.h"
#include "theme_api.h"
#include "ui/dc.h"
#include "ui/keys.h"

namespace {

// Room left of the text for the check box.
constexpr int kCheckBoxMargin = 19;

ui::DateTimeFields FieldsOf(const automation::DateParts& p) {
  return {p.year, p.month, p.day, p.hour, p.minute, p.second};
}

// QDate gives the month length with leap years counted: month 2 of 2024 gives 29.
int DaysIn(int month, int year) { return QDate(year, month, 1).daysInMonth(); }

// The top-row digits and the numeric keypad digits both count as digits.
bool IsDigitKey(std::uint32_t vk) {
  return (vk >= '0' && vk <= '9') || (vk >= ui::VK_NUMPAD0 && vk <= ui::VK_NUMPAD9);
}

}  // namespace

// which_ is also the window ID in CreateEdit and the argument of every owner call that names a
// date. SetDate runs here, before any window exists, so the segments and text_ are ready for the
// first UpdateText in OnCreate.
CDateEdit::CDateEdit(CDateEditOwner& owner, int which)
    : owner_(owner), check_(*this, owner), which_(which), lcid_(ui::LOCALE_USER_DEFAULT) {
  // The current date and time until the control gives its own.
  date_ = automation::from_qdatetime(QDateTime::currentDateTime()).value;
  SetDate(date_);
}

// owner_ is bound to the object the parameter still holds, and the body then moves ownership into
// owned_owner_. The reference therefore stays valid for the edit's whole life.
CDateEdit::CDateEdit(std::unique_ptr<CDateEditOwner> owner, int which)
    : CDateEdit(*owner, which) {
  owned_owner_ = std::move(owner);
}

CDateEdit::~CDateEdit() = default;

bool CDateEdit::CreateEdit(ui::Window* parent, const ui::Rect& rect) {
  return Create(parent, rect, which_, ui::WS_CHILD | ui::WS_VISIBLE);
}

bool CDateEdit::CreateEditWindow(ui::Window* parent, const ui::Rect& rect, std::uint32_t style, int id) {
  return Create(parent, rect, id, style);
}

void CDateEdit::DestroyWindow() {
  ui::Edit::DestroyWindow();
  // The object is the control's: it outlives its parent window and is created again there.
  setParent(nullptr);
}

void CDateEdit::PlaceEdit(const ui::Rect& rect, bool bottomOfZOrder) {
  if (!IsWindow()) return;
  ui::Window* parent = GetParent();
  // The comparison is made in the parent's client coordinates, the same ones rect uses; an edit
  // without a parent compares screen rectangles.
  const ui::Rect now = parent ? parent->ScreenToClient(GetWindowRect()) : GetWindowRect();
  // An edit that is already there is left alone: a move or a restack repaints it, and its
  // repaint would ask for another layout pass.
  if (!(now == rect)) {
    MoveWindow(rect, false);
    if (bottomOfZOrder) lower();
  }
  // The edit is shown even when it was not moved, so a hidden edit already in the right place
  // still appears.
  if (!IsWindowVisible()) ShowWindow(ui::SW_SHOW);
}

void CDateEdit::ApplyMargins(int left, int right) {
  // The last pair applied is remembered, so setting the same margins again sends nothing.
  if (margins_ == std::pair{left, right}) return;
  margins_ = {left, right};
  SetMargins(left, right);
}

void CDateEdit::SetFormatMargins(int left, int rightInset) {
  // This is recorded first. Once the layout has given margins, ShowCheckBox no longer changes
  // them, and the room for the check box is then the layout's to leave.
  layout_margins_ = {left, rightInset};
  ApplyMargins(left, rightInset);
}

void CDateEdit::SetChildFont(const ui::Font& font) {
  // An equal font would repaint the edit for nothing.
  if (GetFont() == font) return;
  SetFont(font, true);
}

void CDateEdit::EnableWindow(bool enable) {
  ui::Edit::EnableWindow(enable);
  // The check box is enabled and disabled together with the edit, but only when its window exists.
  if (check_.IsWindow()) check_.EnableWindow(enable);
}

void CDateEdit::RedrawNow() {
  if (!IsWindow()) return;
  // Colours are refreshed before the invalidate, so the immediate repaint uses the owner's current
  // BackColor.
  ApplyColors();
  Invalidate(true);
  UpdateWindow();
  if (check_.IsWindow()) {
    check_.Invalidate(true);
    check_.UpdateWindow();
  }
}

// --- date, format, text ------------------------------------------------------------------------

void CDateEdit::SetFormat(std::int32_t kind, const std::string& picture) {
  kind_ = kind;
  custom_picture_ = picture;
  // Kind and picture are part of the build key, so SetDate with the held date rebuilds the
  // segments in the new format. While date_valid_ is false nothing is rebuilt until a
  // representable date is set.
  if (date_valid_) SetDate(date_);
}

void CDateEdit::SetDate(double value) {
  // Again from its own parts: fractions of a second go.
  std::optional<automation::Date> whole;
  // A value that cannot be represented, or whose parts make_date rejects, clears date_valid_. It
  // leaves date_, the segments and the check box as they were.
  if (automation::representable(value)) whole = automation::make_date(automation::split_date(automation::Date{value}));
  date_valid_ = whole.has_value();
  if (!date_valid_) return;
  date_ = whole->value;
  // Digits typed into the old segments belong to the old text.
  typed_ = 0;
  BuildSegments();
  // With the CheckBox option set, the box is checked for every date except 0.0, which stands for
  // no date.
  if (owner_.CheckBox()) check_.SetCheck(date_ != 0.0);
}

static ui::Locale CurrentLocaleOf(std::uint32_t lcid) {
  // A locale id that cannot be resolved falls back to the user's default locale.
  if (auto l = ui::Locale::FromId(lcid)) return *l;
  return ui::Locale::UserDefault();
}

ui::Locale CDateEdit::CurrentLocale() const { return CurrentLocaleOf(lcid_); }

std::string CDateEdit::DisplayPicture() const {
  const ui::Locale locale = CurrentLocale();
  // Kind 2 takes the custom picture as it is, kind 0 takes the locale's short date picture, and
  // any other kind takes its long one.
  if (kind_ == 2) return custom_picture_;
  if (kind_ == 0) return locale.ShortDatePicture();
  return locale.LongDatePicture();
}

void CDateEdit::UpdateText() {
  if (!IsWindow()) return;
  // A date of 0.0 shows an empty edit, even though segments are still built for it.
  const std::string text = date_ == 0.0 ? std::string() : text_.toStdString();
  // The same text again would only repaint the edit; what setting it does besides, the
  // modified flag cleared, is done here.
  if (text == GetWindowText()) SetModify(false);
  else SetWindowText(text);
  ApplyColors();
}

bool CDateEdit::BuildSegments() {
  if (!date_valid_) return false;
  // The same date, picture and locale give the same segments: only the current one starts
  // again at the first.
  if (built_for_ && *built_for_ == BuiltFor{date_, kind_, custom_picture_, lcid_, QLocale().name()}) {
    current_ = 0;
    return true;
  }
  const ui::DateTimeFields fields = FieldsOf(automation::split_date(automation::Date{date_}));
  for (;;) {
    DateSegmentBuild build = BuildDateSegments(CurrentLocale(), fields, DisplayPicture());
    segments_ = std::move(build.segments);
    skeleton_ = std::move(build.skeleton);
    text_ = std::move(build.text);
    built_for_ = BuiltFor{date_, kind_, custom_picture_, lcid_, QLocale().name()};
    current_ = 0;
    // The limit is for typing; the text shown is never cut.
    LimitText(int(std::max(skeleton_.size(), text_.size())) + 3);
    // Segment offsets are used against the shown text and measured against the skeleton, so the
    // two must be the same length. On a mismatch the build is redone once with US English, and
    // lcid_ stays switched for later builds. A second mismatch under US English is kept as it is.
    if (text_.size() != skeleton_.size() && lcid_ != ui::LOCALE_ENGLISH_US) {
      lcid_ = ui::LOCALE_ENGLISH_US;  // for good
      continue;
    }
    return true;
  }
}

// --- segments --------------------------------------------------------------------------------

void CDateEdit::SelectSegment(int index) {
  // An index outside the segments is ignored, and current_ keeps its value.
  if (index < 0 || index >= int(segments_.size())) return;
  const DateSegment& s = segments_[std::size_t(index)];
  if (IsWindow()) {
    // The caret is first scrolled to the segment's start and then to its end, so both ends are
    // brought into view.
    SetSel(s.begin, s.begin);
    ScrollCaret();
    SetSel(s.begin, s.end);
    ScrollCaret();
  }
  // current_ follows the selection even without a window, so the edit remembers the segment before
  // it is created.
  current_ = index;
}

void CDateEdit::StepSegment(int step) {
  if (segments_.empty()) return;
  int next = current_ + step;
  // Stepping wraps around: -1 from the first segment goes to the last, and +1 from the last goes
  // to the first.
  if (next < 0) next = int(segments_.size()) - 1;
  if (next >= int(segments_.size())) next = 0;
  SelectSegment(next);
}

int CDateEdit::MonthForDay(int day, int month, int year) {
  // Days below 28 fit every month. A larger day moves forward to the first month, up to December,
  // that has that many days: day 31 typed in February 2023 passes February (28) and lands in
  // March.
  if (day < 28) return month;
  while (month < 12 && day > DaysIn(month, year)) ++month;
  return month;
}

int CDateEdit::DayForMonth(int day, int month, int year) {
  switch (month) {
    // In February a day of 30 or 31 becomes 29 in a leap year and 28 otherwise. In the 30-day
    // months 31 becomes 30: day 31 with month 4 gives 30.
    case 2:
      if (day >= 30) return QDate::isLeapYear(year) ? 29 : 28;
      return day;
    case 4: case 6: case 9: case 11:
      return std::min(day, 30);
    default:
      return day;
  }
}

bool CDateEdit::CommitSegment(bool reselect) {
  const int index = current_;
  // With no window, or an empty text (no date shown), there is nothing to take, and the commit
  // counts as accepted.
  if (!IsWindow() || GetWindowText().empty()) return true;
  if (typed_ == 0 && !GetModify()) return true;

  bool accepted = false;
  bool rejected = false;
  if (typed_ > 0 && index < int(segments_.size())) {
    const DateSegment& s = segments_[std::size_t(index)];
    const QString text = QString::fromStdString(GetWindowText());
    // The typed digits are read from the segment's start, typed_ characters long. Reading stops at
    // the first non-digit, and the value is capped so long input cannot overflow.
    const QString digits = text.mid(s.begin, typed_);
    long v = 0;
    for (QChar c : digits) {
      if (!c.isDigit()) break;
      v = std::min(v * 10 + c.digitValue(), 100000000L);
    }
    automation::DateParts p = automation::split_date(automation::Date{date_});
    // The year from the owner's Today is used to complete short typed years.
    const int this_year = automation::split_date(automation::Date{owner_.Today()}).year;
    bool take = true;
    switch (s.letter) {
      // Hours are clamped to 0..24, while minutes and seconds above 59 become 0.
      case 'h': case 'H': p.hour = int(std::clamp(v, 0L, 24L)); break;
      case 'm': p.minute = (v < 0 || v > 59) ? 0 : int(v); break;
      case 's': p.second = (v < 0 || v > 59) ? 0 : int(v); break;
      case 'd': {
        // A day of 0 becomes 1 and anything above 31 becomes 31, before the month is moved to fit
        // it.
        const int day = v > 31 ? 31 : (v == 0 ? 1 : int(v));
        p.month = MonthForDay(day, p.month, p.year);
        p.day = day;
        break;
      }
      case 'M': {
        p.month = int(std::clamp(v, 1L, 12L));
        p.day = DayForMonth(p.day, p.month, p.year);
        break;
      }
      case 'y':
        // Years 1000 to 1600 are refused. Below 100 the current century is added (7 in 2024 gives
        // 2007). From 100 to 999 the current millennium is added (345 in 2024 gives 2345). Larger
        // years are capped at 100000 and left to make_date.
        if (v >= 1000 && v <= 1600) take = false;
        else if (v < 100) p.year = int(v) + this_year / 100 * 100;
        else if (v < 1000) p.year = int(v) + this_year / 1000 * 1000;
        else p.year = int(std::min(v, 100000L));
        break;
      // Any other segment letter takes no typed value, so digits typed there are rejected.
      default: take = false; break;
    }
    std::optional<automation::Date> made = take ? automation::make_date(p) : std::nullopt;
    if (made) {
      SetDate(made->value);
      // The commit is accepted only when SetDate kept a valid date.
      accepted = date_valid_;
    }
    rejected = !accepted;
  }
  // The text is rebuilt in every case, so a rejected entry shows the held date again and the typed
  // digits disappear.
  UpdateText();
  // A rejected segment is always selected again, so the user can retype it.
  if (reselect || rejected) SelectSegment(index);
  else current_ = index;
  SetModify(false);
  typed_ = 0;
  // NotifyDateChanged comes last, after typed_ is cleared, because a refusal there resets the date
  // and the text itself.
  if (accepted) NotifyDateChanged(date_);
  return !rejected;
}

void CDateEdit::SpinSegment(int step) {
  if (current_ >= int(segments_.size()) || !IsWindow()) return;
  const DateSegment& s = segments_[std::size_t(current_)];
  int start = 0, end = 0;
  GetSel(start, end);
  // Spinning needs the whole current segment to be selected; with the caret elsewhere, or only
  // part of it selected, the key does nothing.
  if (start != s.begin || end != s.end) return;
  automation::DateParts p = automation::split_date(automation::Date{date_});
  switch (s.letter) {
    case 'h': case 'H': p.hour += step; break;
    // The AM/PM segment moves the hour by 12 per step.
    case 't': p.hour += 12 * step; break;
    case 'm': p.minute += step; break;
    case 's': p.second += step; break;
    case 'd': p.day += step; break;
    case 'M': p.month += step; break;
    case 'y': p.year += step; break;
    default: return;
  }
  // Parts out of range, such as month 13, go to make_date as they are; if it gives no date, the
  // spin does nothing.
  const std::optional<automation::Date> made = automation::make_date(p);
  if (!made) return;
  // Rebuilding the segments starts again at the first; the spun field stays selected, so
  // that the next Up or Down spins it again.
  const int index = current_;
  SetDate(made->value);
  current_ = index;
  NotifyDateChanged(date_);
  UpdateText();
  SelectSegment(index);
}

void CDateEdit::AddDays(int days) {
  // An empty edit counts from today.
  const double base = date_ == 0.0 ? owner_.Today() : date_;
  // Adding days past the representable range gives no date, and then the key does nothing.
  const std::optional<automation::Date> moved = automation::add_days(automation::Date{base}, days);
  if (!moved) return;
  const int index = current_;
  SetDate(moved->value);
  current_ = index;
  NotifyDateChanged(date_);
  UpdateText();
  SelectSegment(index);
}

void CDateEdit::NotifyDateChanged(double value) {
  const int index = current_;
  // ApplyUserDate decides whether the user's date reaches the control.
  if (!owner_.ApplyUserDate(which_, value)) {
    // Refused: the control keeps its value, and the edit shows it again.
    SetDate(owner_.DateValue(which_));
    UpdateText();
    SelectSegment(index);
    return;
  }
  current_ = index;
}

void CDateEdit::SetToday() {
  SetDate(owner_.Today());
  NotifyDateChanged(date_);
  UpdateText();
  SelectSegment(0);
}

// --- window ----------------------------------------------------------------------------------

int CDateEdit::OnCreate() {
  // The text is left in the middle of the edit's height, however high the layout makes it.
  if (ui::Edit::OnCreate() == -1) return -1;
  // The edit paints all of itself: a keystroke repaints the edit, not the control's face.
  SetOpaqueText(true);
  ApplyColors();
  // The check box is created only now, because it needs the edit's window as its parent.
  if (owner_.CheckBox()) ShowCheckBox(true);
  UpdateText();
  return 0;
}

void CDateEdit::OnDestroy() {
  ui::Edit::OnDestroy();
  // The cached colour is dropped, so a window created again gets its background colour applied.
  back_color_.reset();
}

void CDateEdit::ApplyColors() {
  // A new palette repaints the edit: only when the colour changed.
  const ui::COLORREF color = owner_.BackColor();
  if (back_color_ == color) return;
  back_color_ = color;
  SetEditBackColor(color);
}

void CDateEdit::ShowCheckBox(bool show) {
  if (show) {
    // Before the edit has a window nothing happens here; OnCreate creates the box later when
    // CheckBox is set.
    if (!check_.IsWindow() && IsWindow()) {
      check_.Create(this, kCheckBoxRect, 0, ui::WS_CHILD | ui::WS_VISIBLE);
      check_.raise();
      check_.SetCheck(date_ != 0.0);
      // The text is shifted right by kCheckBoxMargin to clear the box, unless the layout has set
      // margins.
      if (!layout_margins_) ApplyMargins(kCheckBoxMargin, 0);
    }
  } else if (check_.IsWindow()) {
    // The base window's DestroyWindow is called explicitly, and the object is then hidden.
    check_.ui::Window::DestroyWindow();
    check_.hide();
    if (!layout_margins_) ApplyMargins(0, 0);
  }
}

int CDateEdit::SegmentAt(ui::Point pt) const {
  int index = CharFromPos(pt);
  // A point past the last character gives the skeleton's length, which is taken as the last
  // character.
  if (index == int(skeleton_.size())) --index;
  int chosen = int(segments_.size());
  // The first segment whose inclusive range holds the index is chosen. An index in a gap between
  // segments belongs to the segment before it. The result is clamped to the valid range, which
  // gives -1 when there are no segments.
  for (int i = 0; i < int(segments_.size()); ++i) {
    const DateSegment& s = segments_[std::size_t(i)];
    if (s.begin <= index && index <= s.end) {
      chosen = i;
      break;
    }
    if (s.begin > index) {
      chosen = i - 1;
      break;
    }
  }
  if (chosen < 0) chosen = 0;
  if (chosen >= int(segments_.size())) chosen = int(segments_.size()) - 1;
  return chosen;
}

void CDateEdit::OnLButtonDown(std::uint32_t, ui::Point pt) {
  owner_.FireClick();
  // The click is reported even when there are no segments to select.
  if (segments_.empty()) return;
  // The segment being left is committed before the clicked one is selected.
  CommitSegment();
  SelectSegment(SegmentAt(pt));
  if (!HasFocus()) SetFocus();
}

void CDateEdit::OnLButtonDblClk(std::uint32_t, ui::Point) {
  owner_.FireDblClick();
  CommitSegment();
  // Selecting the whole text lets Back or Delete clear the date.
  SetSel(0, -1);
  ScrollCaret();
}

void CDateEdit::OnRButtonDown(std::uint32_t, ui::Point) {
  const ui::Rect screen = ClientToScreen(GetClientRect());
  owner_.OpenCalendar(which_, ui::Point{screen.left, screen.bottom - 14});
}

bool CDateEdit::WholeTextSelected() const {
  int start = 0, end = 0;
  GetSel(start, end);
  // The whole text is selected when the selection is exactly as long as the skeleton.
  return end - start == int(skeleton_.size());
}

std::uint32_t CDateEdit::DateSeparatorChar() const {
  const QString sep = QString::fromStdString(ui::Locale::UserDefault().DateSeparator());
  // A separator longer than one character has no single key, so "/" is used instead.
  return sep.size() == 1 ? sep.at(0).unicode() : '/';
}

void CDateEdit::OnKeyDown(std::uint32_t vk, std::uint32_t repeat, std::uint32_t flags) {
  // Only keys that set pass_key_ reach the base edit and, after it, OnChar.
  pass_key_ = false;
  // With everything selected, Back or Delete clears the date to 0.0 and reports it. The checks
  // below still run for the same key.
  if (WholeTextSelected() && (vk == ui::VK_BACK || vk == ui::VK_DELETE)) {
    SetDate(0.0);
    UpdateText();
    NotifyDateChanged(date_);
  }
  // Back removes one typed digit from the count and is passed on, so the edit deletes the
  // character.
  if (vk == ui::VK_BACK && typed_ > 0) {
    --typed_;
    pass_key_ = true;
  }
  const std::uint32_t ch = ui::CharacterOfKey(vk);
  // The locale's separator, or "/", steps to the next segment like Right does, but only after a
  // successful commit.
  const bool separator_key = vk != ui::VK_RIGHT && ch != 0 && (ch == '/' || ch == DateSeparatorChar());
  if (vk == ui::VK_RIGHT || separator_key) {
    if (CommitSegment()) StepSegment(+1);
  }
  if (vk == ui::VK_LEFT) {
    if (CommitSegment()) StepSegment(-1);
    return;
  }
  if (vk == ui::VK_UP || vk == ui::VK_DOWN) {
    // Up passes -1 and Down passes +1 to SpinSegment, and only after the pending digits commit.
    if (CommitSegment()) SpinSegment(vk == ui::VK_UP ? -1 : +1);
    return;
  }
  // The separator key has stepped already: with the separator "-" minus only steps.
  if (!separator_key) {
    // Minus and plus move the date by a day after a commit; an empty edit counts from today.
    if (vk == ui::VK_OEM_MINUS || vk == ui::VK_SUBTRACT) {
      if (CommitSegment()) AddDays(-1);
    } else if (vk == ui::VK_OEM_PLUS || vk == ui::VK_ADD) {
      if (CommitSegment()) AddDays(+1);
    }
  }
  if (vk == ui::VK_TAB) {
    // Tab only commits; it is not passed to the edit.
    CommitSegment();
    return;
  }
  // Ctrl together with VK_OEM_1 sets today and selects the first segment.
  if (vk == ui::VK_OEM_1 && ui::GetKeyState(ui::VK_CONTROL) < 0) {
    SetToday();
    return;
  }
  if (vk == ui::VK_RETURN) {
    CommitSegment();
    // Enter commits and keeps the same segment selected.
    SelectSegment(current_);
    return;
  }
  if (vk == ui::VK_ESCAPE) {
    // Escape drops the typed digits and shows the held date again, but only when the text was
    // modified.
    if (GetModify()) {
      typed_ = 0;
      UpdateText();
      SelectSegment(current_);
    }
    return;
  }
  if (IsDigitKey(vk)) {
    // A digit typed into an empty edit first fills it with today, so there are segments to type
    // into.
    if (date_ == 0.0) SetToday();
    pass_key_ = true;
  }
  if (pass_key_) ui::Edit::OnKeyDown(vk, repeat, flags);
}

void CDateEdit::OnChar(std::uint32_t ch, std::uint32_t repeat, std::uint32_t flags) {
  if (!pass_key_) return;
  // Characters other than digits that got this far, such as the one from Back, go straight to the
  // base edit.
  if (ch < '0' || ch > '9') {
    ui::Edit::OnChar(ch, repeat, flags);
    return;
  }
  if (current_ >= int(segments_.size())) return;
  const DateSegment& s = segments_[std::size_t(current_)];
  // A segment that takes no digits swallows the digit.
  if (!s.TakesDigits()) return;
  // A one-letter field such as d still takes up to two digits. When typed_ reaches the width, the
  // segment is committed without reselecting and the next one is selected: typing 1 then 5 into a
  // d segment commits day 15.
  const int width = s.Width() == 1 ? 2 : s.Width();
  ui::Edit::OnChar(ch, repeat, flags);
  ++typed_;
  if (typed_ >= width) {
    if (CommitSegment(false)) StepSegment(+1);
  }
}

void CDateEdit::OnSetFocus(ui::Window* old_focus) {
  ui::Edit::OnSetFocus(old_focus);
  // Gaining focus selects the remembered segment again.
  if (current_ < int(segments_.size())) SelectSegment(current_);
}

void CDateEdit::OnKillFocus(ui::Window* new_focus) {
  ui::Edit::OnKillFocus(new_focus);
  // Losing focus commits the pending digits, and the next focus starts at the first segment.
  CommitSegment();
  current_ = 0;
}

void CDateEdit::OnPaintAfter(ui::DC& dc) {
  const ui::Rect rc = GetClientRect();
  CThemeApi& themes = CThemeApi::Get();
  if (themes.UsesVisualStyles() || owner_.ForceXPStyle()) {
    if (ui::HTHEME theme = themes.OpenThemeData(this, "COMBOBOX")) {
      ui::COLORREF border = 0;
      const int state = owner_.IsEnabled() ? ui::CBXS_NORMAL : ui::CBXS_DISABLED;
      // The themed border takes the combo box drop button's border colour, falling back to
      // FlatBorderColor when the theme gives none.
      if (themes.GetThemeColor(theme, ui::CP_DROPDOWNBUTTON, state, ui::TMT_BORDERCOLOR, &border) != ui::S_OK) {
        border = owner_.FlatBorderColor();
      }
      themes.CloseThemeData(theme);
      dc.FrameRect(rc, ui::Brush::Solid(border));
      return;
    }
  }
  // A flat edit gets a single frame, and any other edit gets two sunken 3D rectangles.
  if (owner_.FlatDateEdit()) {
    dc.FrameRect(rc, ui::Brush::Solid(owner_.FlatBorderColor()));
    return;
  }
  dc.Draw3dRect(rc, ui::GetSysColor(ui::COLOR_BTNSHADOW), ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT));
  const ui::Rect inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  dc.Draw3dRect(inner, ui::GetSysColor(ui::COLOR_3DDKSHADOW), ui::GetSysColor(ui::COLOR_3DLIGHT));
}
