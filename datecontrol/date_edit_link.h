// What the control asks of its two segmented edits and of its drop button. The control holds
// them through these links, so that its properties and methods work, and are tested, before
// and without the children's windows: a link that is not attached, or whose window does not
// exist, is skipped exactly as a child without a window is.
#pragma once

#include <cstdint>
#include <string>

class CDateEditLink {
public:
    virtual ~CDateEditLink() = default;
    virtual bool HasWindow() const = 0;
    virtual void DestroyWindow() = 0;
    virtual void SetFormat(std::int32_t kind, const std::string& picture) = 0;
    virtual std::int32_t GetFormatKind() const = 0;
    virtual const std::string& GetCustomPicture() const = 0;
    virtual void SetDate(double value) = 0;
    virtual void UpdateText() = 0;
    virtual int GetCurrentSegment() const = 0;
    virtual void SelectSegment(int index) = 0;
    // True when the pending input was accepted or nothing was pending.
    virtual bool CommitSegment() = 0;
    virtual void ShowCheckBox(bool show) = 0;
    virtual void EnableWindow(bool enable) = 0;
    // Invalidate, erase and update at once (the edit and its check box).
    virtual void RedrawNow() = 0;
};

class CCalendarButtonLink {
public:
    virtual ~CCalendarButtonLink() = default;
    virtual bool HasWindow() const = 0;
    virtual void DestroyWindow() = 0;
    virtual void EnableWindow(bool enable) = 0;
    // The button's click behaviour, which ShowCalendar runs too.
    virtual void OnClicked() = 0;
};
