#include "ui/edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>

#include "ui/clipboard.h"
#include "ui/dc.h"

#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace ui {

namespace {

// The line edit inside: after its own painting the owning Edit may draw over it.
class PaintAfterLine : public QLineEdit {
 public:
  explicit PaintAfterLine(std::function<void(QPainter&, const QRect&)> after) : after_(std::move(after)) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    QLineEdit::paintEvent(e);
    QPainter p(this);
    after_(p, e->rect());
  }

 private:
  std::function<void(QPainter&, const QRect&)> after_;
};

}  // namespace

Edit::Edit()
    : line_(new PaintAfterLine([this](QPainter& p, const QRect& clip) {
        DC dc(p, FromQRect(clip));
        OnPaintAfter(dc);
      })) {
  line_->setFrame(false);
  RouteInputFrom(line_);
  QObject::connect(line_, &QLineEdit::textChanged, this, [this] { NotifyParent(EN_CHANGE); });
}

Edit::~Edit() = default;

int Edit::OnCreate() {
  const std::uint32_t style = GetStyle();
  // Every creation takes the alignment of its own style: a window made again after another
  // alignment does not keep the old one.
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (style & ES_CENTER) horizontal = Qt::AlignHCenter;
  if (style & ES_RIGHT) horizontal = Qt::AlignRight;
  line_->setAlignment(horizontal | Qt::AlignVCenter);
  if (style & ES_PASSWORD) line_->setEchoMode(QLineEdit::Password);
  line_->setReadOnly(style & ES_READONLY);
  line_->setFont(ToQFont(GetFont()));
  ShowSelection(HasFocus());
  return Window::OnCreate();
}

void Edit::NotifyParent(int code) {
  if (Window* p = GetParent(); p && IsWindow()) p->SendCommand(GetDlgCtrlID(), code, this);
}

void Edit::SetWindowText(const std::string& text) {
  // The text lives in the line edit, which repaints itself; the window around it has nothing
  // of the text to paint again.
  line_->setText(ToQString(text));
}

std::string Edit::GetWindowText() const { return FromQString(line_->text()); }

void Edit::SetSel(int start, int end, bool) {
  const int length = int(line_->text().size());
  if (start < 0) {
    line_->deselect();
    return;
  }
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  if (start == end) {
    line_->deselect();
    line_->setCursorPosition(end);
    return;
  }
  // The caret lands at start + length, that is at end, also when end < start.
  line_->setSelection(start, end - start);
}

void Edit::GetSel(int& start, int& end) const {
  if (line_->hasSelectedText()) {
    start = line_->selectionStart();
    end = line_->selectionEnd();
  } else {
    start = end = line_->cursorPosition();
  }
}

void Edit::ReplaceSel(const std::string& text) { line_->insert(ToQString(text)); }

void Edit::LimitText(int max_chars) { line_->setMaxLength(max_chars > 0 ? max_chars : 32767); }

int Edit::GetLimitText() const { return line_->maxLength(); }

void Edit::SetReadOnly(bool read_only) { line_->setReadOnly(read_only); }

bool Edit::IsReadOnly() const { return line_->isReadOnly(); }

// The line edit keeps its caret in view by itself; setting the caret again would drop the
// selection, which scrolling the caret into view must keep.
void Edit::ScrollCaret() {
  if (!line_->hasSelectedText()) line_->setCursorPosition(line_->cursorPosition());
}

int Edit::CharFromPos(Point pt) const { return line_->cursorPositionAt(QPoint(pt.x, pt.y)); }

bool Edit::GetModify() const { return line_->isModified(); }

void Edit::SetModify(bool modified) { line_->setModified(modified); }

void Edit::SetMargins(int left, int right) { line_->setTextMargins(left, 0, right, 0); }

void Edit::Copy() {
  if (line_->hasSelectedText() && !(GetStyle() & ES_PASSWORD)) SetClipboardText(FromQString(line_->selectedText()));
}

void Edit::SetEditBackColor(COLORREF color) {
  QPalette palette = line_->palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  line_->setPalette(palette);
  ShowSelection(HasFocus());
}

void Edit::ShowSelection(bool shown) {
  if (GetStyle() & ES_NOHIDESEL) shown = true;
  const QPalette standard = QApplication::palette(line_);
  QPalette palette = line_->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Highlight,
                     shown ? standard.color(group, QPalette::Highlight) : palette.color(group, QPalette::Base));
    palette.setColor(group, QPalette::HighlightedText,
                     shown ? standard.color(group, QPalette::HighlightedText) : palette.color(group, QPalette::Text));
  }
  // An equal palette would repaint the edit for nothing.
  if (palette != line_->palette()) line_->setPalette(palette);
}

void Edit::SetOpaqueText(bool opaque) { line_->setAttribute(Qt::WA_OpaquePaintEvent, opaque); }

void Edit::OnPaintAfter(DC&) {}

void Edit::OnLButtonDown(std::uint32_t flags, Point pt) {
  if (!HasFocus()) SetFocus();
  Window::OnLButtonDown(flags, pt);
}

void Edit::OnKeyDown(std::uint32_t vk, std::uint32_t repeat, std::uint32_t flags) {
  Window::OnKeyDown(vk, repeat, flags);
  if (vk == VK_RETURN) NotifyParent(EN_RETURN);
  if (vk == VK_ESCAPE) NotifyParent(EN_ESCAPE);
}

void Edit::OnChar(std::uint32_t ch, std::uint32_t repeat, std::uint32_t flags) {
  const bool printable = ch >= 0x20 && ch != 0x7F;
  const bool full = printable && !line_->hasSelectedText() && !line_->isReadOnly() &&
                    int(line_->text().size()) >= line_->maxLength();
  Window::OnChar(ch, repeat, flags);
  if (full) NotifyParent(EN_MAXTEXT);
}

void Edit::OnSetFocus(Window* old_focus) {
  ShowSelection(true);
  Window::OnSetFocus(old_focus);
  NotifyParent(EN_SETFOCUS);
}

void Edit::OnKillFocus(Window* new_focus) {
  ShowSelection(false);
  Window::OnKillFocus(new_focus);
  NotifyParent(EN_KILLFOCUS);
}

}  // namespace ui
