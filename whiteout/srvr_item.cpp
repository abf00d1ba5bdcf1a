#include "srvr_item.h"

#include <QPainter>

#include "cvnwhite_doc.h"

namespace cvnwhite {

bool CCvnwhiteSrvrItem::OnGetExtent(int aspect, QSize& size) const {
  if (aspect != kContent) return false;
  size = extent_;
  return true;
}

bool CCvnwhiteSrvrItem::OnSetExtent(int aspect, QSize size) {
  if (aspect != kContent || size.width() <= 0 || size.height() <= 0) return false;
  extent_ = size;
  return true;
}

QImage CCvnwhiteSrvrItem::OnDraw(QSize pixels) const {
  QImage picture(pixels, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // The item's window is its extent, scaled onto the picture; nothing is drawn into it.
  painter.setWindow(0, 0, kExtent, kExtent);
  painter.setViewport(picture.rect());
  return picture;
}

std::string CCvnwhiteSrvrItem::Serialize() const { return doc_.Serialize(); }

}  // namespace cvnwhite
