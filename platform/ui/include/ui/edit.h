// A single-line edit over QLineEdit. Its selection shows only while it has the focus, unless
// its style has ES_NOHIDESEL. It reports to its parent's OnCommand: EN_SETFOCUS and
// EN_KILLFOCUS (from its focus handlers' default), EN_CHANGE (every change of the text, also by
// SetWindowText), EN_MAXTEXT (typing refused at the limit), and this layer's EN_RETURN and
// EN_ESCAPE (from its key-down default).
#pragma once

#include <string>

#include "ui/window.h"

class QLineEdit;

namespace ui {

class DC;

enum EditStyle : std::uint32_t {
  ES_LEFT = 0x0000,
  ES_CENTER = 0x0001,
  ES_RIGHT = 0x0002,
  ES_PASSWORD = 0x0020,
  ES_AUTOHSCROLL = 0x0080,
  ES_NOHIDESEL = 0x0100,
  ES_READONLY = 0x0800,
};

class Edit : public Window {
 public:
  Edit();
  ~Edit() override;

  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  // Selects characters start..end-1 (counted in characters); (0, -1) selects everything,
  // (-1, ...) removes the selection. The caret goes to end.
  void SetSel(int start, int end, bool no_scroll = false);
  // The selection as start and end; both the caret position when nothing is selected.
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const std::string& text);
  // The maximum number of characters; 0 means the largest.
  void LimitText(int max_chars);
  int GetLimitText() const;
  void SetReadOnly(bool read_only);
  bool IsReadOnly() const;
  void ScrollCaret();

  // The character index nearest to a point in client coordinates (EM_CHARFROMPOS); the text's
  // length when the point lies past its end.
  int CharFromPos(Point pt) const;
  // The modified flag (EM_GETMODIFY, EM_SETMODIFY): set by the user's typing, cleared by
  // SetWindowText and by SetModify(false).
  bool GetModify() const;
  void SetModify(bool modified);
  // Space kept free left and right of the text, in pixels (the formatting rectangle's margins).
  void SetMargins(int left, int right);
  // The selected text to the clipboard (WM_COPY); nothing when nothing is selected.
  void Copy();
  // The colour behind the text (what the colouring message's brush gives).
  void SetEditBackColor(COLORREF color);
  // The text area fills every pixel it covers: a change of the text then repaints the text
  // area alone, not the windows underneath it (as their clipped children would not be).
  void SetOpaqueText(bool opaque);

 protected:
  // Runs after the edit's own painting, with a DC over the client area: a subclass draws over
  // what the edit drew (a frame, a mark). The default does nothing.
  virtual void OnPaintAfter(DC& dc);

  int OnCreate() override;
  void OnLButtonDown(std::uint32_t flags, Point pt) override;
  void OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags) override;
  void OnChar(std::uint32_t character, std::uint32_t repeat, std::uint32_t flags) override;
  void OnSetFocus(Window* old_focus) override;
  void OnKillFocus(Window* new_focus) override;

 private:
  void NotifyParent(int code);
  // The selection drawn in the highlight colours while the edit has the focus (or always,
  // with ES_NOHIDESEL), else in the text's own colours, that is not at all.
  void ShowSelection(bool shown);

  QLineEdit* line_;
};

}  // namespace ui
