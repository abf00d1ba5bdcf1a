// The document: one page image, its zoom and tool mode, and the file it belongs to. It opens a
// page by the file's content, whitens rectangles of it and writes it back in its own format
// (a JPEG page as JPEG at quality 90); every successful save asks the program to close.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "zoom_steps.h"

class QWidget;

namespace cvnwhite {

// What the document tells the views that show it.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  // sender: the view that caused the change (nullptr: the document itself); hint: UpdateHint.
  virtual void OnUpdate(DocumentView* sender, int hint) = 0;
};

class CCvnwhiteDoc {
 public:
  CCvnwhiteDoc();
  CCvnwhiteDoc(const CCvnwhiteDoc&) = delete;
  CCvnwhiteDoc& operator=(const CCvnwhiteDoc&) = delete;

  // --- the page ------------------------------------------------------------------------------
  // Loads the page. On success it replaces the previous page, the views are updated and the
  // tool mode becomes the whiteout tool. On failure the reason is shown, the page that was open
  // stays, and false is returned.
  bool OnOpenDocument(const std::string& path);
  // Writes the page whole to path: a JPEG page as JPEG at quality 90, any other in the format
  // it was read in. Without a page nothing is written. On success the document is no longer
  // modified and the program is asked to close; a failed write is shown and keeps the edits.
  bool OnSaveDocument(const std::string& path);

  bool HasPage() const { return page_.is_valid(); }
  const imaging::Image& page() const { return page_; }
  // Makes the page pixels of the rectangle white (limited to the page) and marks the document
  // modified, also when no pixel lies on the page.
  void WhitenPagePixels(const imaging::PixelRect& rect);

  // --- view settings -------------------------------------------------------------------------
  float zoom() const { return zoom_; }
  int tool_mode() const { return tool_mode_; }
  void OnToolWhiteout();
  void OnZoomIn();
  void OnZoomOut();
  void OnZoomNormal();
  bool OnUpdateZoomIn() const { return CanZoomIn(zoom_); }
  bool OnUpdateZoomOut() const { return CanZoomOut(zoom_); }
  bool OnUpdateZoomNormal() const { return CanZoomNormal(zoom_); }

  // --- the file, as the framework keeps it -----------------------------------------------------
  const std::string& GetPathName() const { return path_; }
  void SetPathName(const std::string& path);  // the title becomes the file name
  const std::string& GetTitle() const { return title_; }
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  // New: an untitled, unmodified document. The page stays loaded and can still be whited out.
  void OnNewDocument();
  // Save: to the document's path, or to one asked for when it has none. False when cancelled
  // or the write failed.
  bool DoFileSave();
  // Before the document is replaced or the program ends: asks whether to save a modified
  // document. False when the user cancels (or the save failed).
  bool SaveModified();
  // The stored form for a container: nothing is written into its storage.
  std::string Serialize() const { return {}; }

  // --- views and the program -----------------------------------------------------------------
  void AddView(DocumentView* view);
  void RemoveView(DocumentView* view);
  void UpdateAllViews(DocumentView* sender, int hint);
  // Called (once a save succeeded) to end the program; it should post, not close at once.
  void SetCloseRequest(std::function<void()> request) { close_request_ = std::move(request); }
  // The window that owns the document's message boxes.
  void SetMessageOwner(QWidget* owner) { owner_ = owner; }

 private:
  void ShowMessage(const std::string& text, unsigned flags) const;
  void SetZoom(float zoom);

  imaging::Image page_;
  float zoom_ = kStartZoom;
  int tool_mode_ = 0;
  std::string path_;
  std::string title_;
  bool modified_ = false;
  std::vector<DocumentView*> views_;
  std::function<void()> close_request_;
  QWidget* owner_ = nullptr;
};

}  // namespace cvnwhite
