// CDateEdit: one date of the date control, shown and typed in segments (one per date or time
// field of the display picture). A click selects a segment, digits are typed into it, the
// arrows step between segments and spin a field, plus and minus add days; every accepted
// change is put into the owner's StartDate or EndDate and fires its Change. An optional check
// box inside the edit tells whether the date is set.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "date_check.h"
#include "date_edit_link.h"
#include "date_edit_owner.h"
#include "date_segments.h"
#include "ui/edit.h"

class CDateEdit : public ui::Edit, public CDateEditLink {
 public:
  // The check box's place in the edit's client area.
  static constexpr ui::Rect kCheckBoxRect{3, 3, 18, 18};

  // which: 1 for the start date (window ID 1), 2 for the end date (ID 2).
  CDateEdit(CDateEditOwner& owner, int which);
  // The same, owning its owner (an adapter over the control).
  CDateEdit(std::unique_ptr<CDateEditOwner> owner, int which);
  ~CDateEdit() override;

  // The layout pass's creation: a child of parent with the ID of its date.
  bool CreateEdit(ui::Window* parent, const ui::Rect& rect);

  // --- CDateEditLink ---------------------------------------------------------------------
  bool HasWindow() const override { return IsWindow(); }
  void DestroyWindow() override;
  void SetFormat(std::int32_t kind, const std::string& picture) override;
  std::int32_t GetFormatKind() const override { return kind_; }
  const std::string& GetCustomPicture() const override { return custom_picture_; }
  void SetDate(double value) override;
  void UpdateText() override;
  int GetCurrentSegment() const override { return current_; }
  void SelectSegment(int index) override;
  bool CommitSegment() override { return CommitSegment(true); }
  void ShowCheckBox(bool show) override;
  void EnableWindow(bool enable) override;
  void RedrawNow() override;
  // The window side that this edit answers from its own window.
  bool CreateEditWindow(ui::Window* parent, const ui::Rect& rect, std::uint32_t style, int id) override;
  ui::Window* GetWindow() const override { return IsWindow() ? const_cast<CDateEdit*>(this) : nullptr; }
  void PlaceEdit(const ui::Rect& rect, bool bottomOfZOrder) override;
  void SetFormatMargins(int left, int rightInset) override;
  void SetChildFont(const ui::Font& font) override;
  void SendKey(const ui::Message& message) override { SendMessage(message); }
  bool HasFocus() const override { return ui::Edit::HasFocus(); }
  void TakeFocus() override { SetFocus(); }
  void Copy() override { ui::Edit::Copy(); }
  std::string GetText() const override { return GetWindowText(); }
  void GetSel(int& begin, int& end) const override { ui::Edit::GetSel(begin, end); }

  // --- the edit's own operations ----------------------------------------------------------
  double GetDate() const { return date_; }
  bool IsDateValid() const { return date_valid_; }
  int Which() const { return which_; }
  bool BuildSegments();
  void StepSegment(int step);
  void SpinSegment(int step);
  void AddDays(int days);
  void NotifyDateChanged(double value);

  // The month a typed day lands in, and the day a typed month keeps.
  static int MonthForDay(int day, int month, int year);
  static int DayForMonth(int day, int month, int year);

  // What the segments are now (for the layout, the face and tests).
  const std::vector<DateSegment>& Segments() const { return segments_; }
  const QString& Skeleton() const { return skeleton_; }
  std::uint32_t LocaleId() const { return lcid_; }
  int TypedCount() const { return typed_; }
  CDateCheck& Check() { return check_; }

 protected:
  int OnCreate() override;
  void OnDestroy() override;
  void OnLButtonDown(std::uint32_t flags, ui::Point pt) override;
  void OnLButtonDblClk(std::uint32_t flags, ui::Point pt) override;
  void OnRButtonDown(std::uint32_t flags, ui::Point pt) override;
  void OnKeyDown(std::uint32_t vk, std::uint32_t repeat, std::uint32_t flags) override;
  void OnChar(std::uint32_t ch, std::uint32_t repeat, std::uint32_t flags) override;
  void OnSetFocus(ui::Window* old_focus) override;
  void OnKillFocus(ui::Window* new_focus) override;
  void OnPaintAfter(ui::DC& dc) override;

 private:
  // The commit; without reselect an accepted segment is not selected again (the caller
  // moves to the next one at once).
  bool CommitSegment(bool reselect);
  std::string DisplayPicture() const;
  ui::Locale CurrentLocale() const;
  int SegmentAt(ui::Point pt) const;
  bool WholeTextSelected() const;
  void SetToday();
  void ApplyColors();
  // The date separator key of the locale: its separator when it is one character, else "/".
  std::uint32_t DateSeparatorChar() const;

  std::unique_ptr<CDateEditOwner> owned_owner_;
  CDateEditOwner& owner_;
  CDateCheck check_;
  int which_;
  double date_ = 0.0;
  bool date_valid_ = true;
  std::vector<DateSegment> segments_;
  int current_ = 0;
  std::uint32_t lcid_;
  int typed_ = 0;
  QString skeleton_;
  // The display text of the held date, from the same formatting pass as the segments, and
  // what the segments were built for.
  QString text_;
  struct BuiltFor {
    double date;
    std::int32_t kind;
    std::string picture;
    std::uint32_t lcid;
    QString locale;
    friend bool operator==(const BuiltFor&, const BuiltFor&) = default;
  };
  std::optional<BuiltFor> built_for_;
  std::int32_t kind_ = 0;
  std::string custom_picture_;
  bool pass_key_ = false;
  // The formatting margins the control's layout asked for; until then the check box keeps
  // its own room.
  std::optional<std::pair<int, int>> layout_margins_;
  std::pair<int, int> margins_{0, 0};
  std::optional<ui::COLORREF> back_color_;
  void ApplyMargins(int left, int right);
};
