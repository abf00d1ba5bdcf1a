// The document's embedded item, what a container holds of it: its extent and its picture for
// the container's page, and its stored form.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

namespace cvnwhite {

class CCvnwhiteDoc;

class CCvnwhiteSrvrItem {
 public:
  // Drawing aspects a container asks for.
  enum Aspect { kContent = 1, kThumbnail = 2, kIcon = 4, kDocPrint = 8 };
  // The extent of the content, in hundredths of a millimetre.
  static constexpr int kExtent = 3000;

  explicit CCvnwhiteSrvrItem(CCvnwhiteDoc& doc) : doc_(doc) {}

  // The extent in hundredths of a millimetre for the content aspect (3000 by 3000 until the
  // container gives the item another); nothing for another aspect.
  bool OnGetExtent(int aspect, QSize& size) const;
  // The container sizes the item (after the user resized it in place); only the content
  // aspect has an extent, and it must be positive.
  bool OnSetExtent(int aspect, QSize size);
  // The picture the container shows while the item is not active: the extent's window, with
  // nothing drawn on it (transparent).
  QImage OnDraw(QSize pixels) const;
  // The stored form: the document's, which stores nothing.
  std::string Serialize() const;

 private:
  CCvnwhiteDoc& doc_;
  QSize extent_{kExtent, kExtent};
};

}  // namespace cvnwhite
