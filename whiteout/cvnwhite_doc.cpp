/*
 * Holds the single page and its file state, loads and saves it through the imaging library under a
 * wait pointer, and tells registered views of every change through UpdateAllViews. Saving clears
 * the modified flag and then runs the close request, when one was set.
 */
#include "cvnwhite_doc.h"

#include <algorithm>
#include <filesystem>

#include <QGuiApplication>

#include "commands.h"
#include "resources.h"
#include "ui/cursor.h"
#include "ui/dialogs.h"

namespace cvnwhite {

namespace {

// The wait pointer, when there is a screen to show it on (a run without windows has none).
class BusyPointer {
 public:
  BusyPointer() {
    // Only a GUI application has a screen for the wait pointer; under a plain core application the
    // optional stays empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) wait_.emplace();
  }

 private:
  std::optional<ui::WaitCursor> wait_;
};

}  // namespace

CCvnwhiteDoc::CCvnwhiteDoc() : title_(kUntitled) {}

void CCvnwhiteDoc::ShowMessage(const std::string& text, unsigned flags) const {
  ui::MessageBox(owner_, text, std::string(kAppTitle), flags);
}

bool CCvnwhiteDoc::OnOpenDocument(const std::string& path) {
  imaging::LoadResult loaded;
  {
    // The braces end the wait pointer before any message box appears.
    BusyPointer wait;
    loaded = imaging::Image::load(path);
  }
  if (!loaded) {
    // The page that was open stays: a bad file must not cost the user the page in hand.
    ShowMessage(loaded.error, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return false;
  }
  page_ = std::move(loaded.image);
  UpdateAllViews(nullptr, kHintPageOrZoom);
  // Path and title are left alone; callers set them after a successful open.
  tool_mode_ = kToolWhiteout;
  return true;
}

bool CCvnwhiteDoc::OnSaveDocument(const std::string& path) {
  if (page_.is_valid()) {
    const imaging::Format format =
        page_.source_format() == imaging::Format::Jpeg ? imaging::Format::Jpeg : imaging::Format::Unknown;
    imaging::SaveResult saved;
    {
      BusyPointer wait;
      saved = page_.save(path, format, imaging::SaveOptions{90});
    }
    if (!saved) {
      // The file is as it was and the edits are still here: the user may try again.
      ShowMessage(saved.error, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return false;
    }
  }
  SetModifiedFlag(false);
  if (close_request_) close_request_();
  return true;
}

void CCvnwhiteDoc::WhitenPagePixels(const imaging::PixelRect& rect) {
  if (!page_.is_valid()) return;
  // The selection is cleared before and after, so an earlier selection never widens the whitened
  // area and none is left behind. A rectangle wholly off the page selects nothing, yet the
  // document is still marked modified.
  page_.clear_selection();
  page_.select_rectangle(rect.left, rect.top, rect.right, rect.bottom);
  if (!page_.selection().empty()) page_.whiten_selection();
  page_.clear_selection();
  SetModifiedFlag();
}

void CCvnwhiteDoc::OnToolWhiteout() { tool_mode_ = kToolWhiteout; }

void CCvnwhiteDoc::SetZoom(float zoom) {
  zoom_ = zoom;
  UpdateAllViews(nullptr, kHintPageOrZoom);
}

void CCvnwhiteDoc::OnZoomIn() { SetZoom(ZoomedIn(zoom_)); }
void CCvnwhiteDoc::OnZoomOut() { SetZoom(ZoomedOut(zoom_)); }
void CCvnwhiteDoc::OnZoomNormal() { SetZoom(1.0f); }

void CCvnwhiteDoc::SetPathName(const std::string& path) {
  path_ = path;
  // For example "/scans/form.png" gives the title "form.png"; an empty path gives the untitled
  // title.
  title_ = path.empty() ? std::string(kUntitled) : std::filesystem::path(path).filename().string();
}

void CCvnwhiteDoc::OnNewDocument() {
  path_.clear();
  title_ = kUntitled;
  modified_ = false;
  UpdateAllViews(nullptr, kHintPageOrZoom);
}

bool CCvnwhiteDoc::DoFileSave() {
  std::string path = path_;
  if (path.empty()) {
    ui::FileDialogRequest request;
    request.file_name = title_;
    request.filter = std::string(kAllFilesFilter);
    request.overwrite_prompt = true;
    std::optional<std::string> chosen = ui::Dialogs().GetSaveFileName(owner_, request);
    if (!chosen || chosen->empty()) return false;
    path = *chosen;
  }
  if (!OnSaveDocument(path)) return false;
  // The path is taken only after a successful write, so a failed save to a new name keeps the old
  // path and title.
  if (path != path_) SetPathName(path);
  return true;
}

bool CCvnwhiteDoc::SaveModified() {
  if (!modified_) return true;
  std::string text(kAskToSave);
  // The first "%1" in the prompt becomes the title, e.g. "form.png".
  text.replace(text.find("%1"), 2, title_);
  switch (ui::MessageBox(owner_, text, std::string(kAppTitle), ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION)) {
    case ui::IDCANCEL: return false;
    case ui::IDYES: return DoFileSave();
    // Any other answer discards the edits and lets the caller go on.
    default: return true;
  }
}

void CCvnwhiteDoc::AddView(DocumentView* view) {
  // A view added twice is kept once, so it gets one update per change.
  if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void CCvnwhiteDoc::RemoveView(DocumentView* view) { std::erase(views_, view); }

void CCvnwhiteDoc::UpdateAllViews(DocumentView* sender, int hint) {
  // The loop runs over a copy, so a view that adds or removes views during OnUpdate cannot disturb
  // it. The sender is skipped, as it made the change itself.
  for (DocumentView* view : std::vector<DocumentView*>(views_)) {
    if (view != sender) view->OnUpdate(sender, hint);
  }
}

}  // namespace cvnwhite
