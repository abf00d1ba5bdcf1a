/*
 * Keeps images scaled to one cell size and draws them by index. Every image added, from an icon, a
 * bitmap strip or a file, passes through Fit, so stored entries are premultiplied ARGB of exactly
 * cx_ by cy_ pixels. Indices are vector positions, so removing an entry shifts every later index
 * down by one. FileTypeIcon stands apart: it looks up a themed icon for a file's type and
 * otherwise paints a generic page.
 */
#include "ui/image_list.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

#include "ui/dc.h"
#include "ui/qt_bridge.h"

namespace ui {

// Non-positive sizes fall back to 16 pixels, so the constructor never leaves a zero-width cell.
ImageList::ImageList(int cx, int cy) : cx_(cx > 0 ? cx : 16), cy_(cy > 0 ? cy : 16) {}

QImage ImageList::Fit(const QImage& image) const {
  QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (img.width() != cx_ || img.height() != cy_) {
    // Scaling ignores aspect ratio: a 32 by 16 image in a 16 by 16 list is squeezed, not cropped.
    img = img.scaled(cx_, cy_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return img;
}

int ImageList::Add(const Icon& icon) {
  if (icon.IsNull()) return -1;
  images_.push_back(Fit(icon.image()));
  return int(images_.size()) - 1;
}

int ImageList::Add(const Bitmap& strip, COLORREF mask) {
  if (strip.IsNull()) return -1;
  const Icon masked = mask == CLR_NONE ? Icon(strip.image()) : Icon::FromBitmap(strip, mask);
  // A strip narrower than one cell still yields one image. A 50 pixel strip with 16 pixel cells
  // gives 3 images, and its last 2 columns are dropped.
  const int count = std::max(1, masked.GetSize().cx / cx_);
  const int first = int(images_.size());
  for (int i = 0; i < count; ++i) {
    // Each cell takes at most cy_ rows from the top of the strip before Fit scales it.
    images_.push_back(Fit(masked.image().copy(i * cx_, 0, cx_, std::min(cy_, masked.GetSize().cy))));
  }
  return first;
}

int ImageList::AddFromFile(const std::string& path, COLORREF mask) {
  QImage img(ToQString(path));
  // An unreadable or missing file adds nothing and returns -1.
  if (img.isNull()) return -1;
  // With a mask colour, the file goes through the bitmap-strip path with that colour.
  if (mask != CLR_NONE) return Add(Bitmap(img), mask);
  img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // An image no wider than a cell becomes one entry. Wider ones are cut left to right into whole
  // cells of full height, and a trailing partial cell is dropped.
  if (img.width() <= cx_) return Add(Icon(img));
  const int first = int(images_.size());
  for (int x = 0; x + cx_ <= img.width(); x += cx_) images_.push_back(Fit(img.copy(x, 0, cx_, img.height())));
  return first;
}

bool ImageList::Replace(int index, const Icon& icon) {
  if (index < 0 || index >= GetImageCount() || icon.IsNull()) return false;
  images_[std::size_t(index)] = Fit(icon.image());
  return true;
}

bool ImageList::Remove(int index) {
  // -1 removes every image.
  if (index == -1) {
    images_.clear();
    return true;
  }
  if (index < 0 || index >= GetImageCount()) return false;
  images_.erase(images_.begin() + index);
  return true;
}

Icon ImageList::GetIcon(int index) const {
  if (index < 0 || index >= GetImageCount()) return Icon();
  return Icon(images_[std::size_t(index)]);
}

// Returns the previous background colour.
COLORREF ImageList::SetBkColor(COLORREF c) { return std::exchange(bk_color_, c); }

bool ImageList::Draw(DC& dc, int index, Point at, unsigned style) const {
  if (index < 0 || index >= GetImageCount()) return false;
  QImage img = images_[std::size_t(index)];
  // A copy of the image is tinted with the highlight colour at 25 or 50 percent, with 50 winning
  // if both flags are set. SourceAtop keeps the tint only where the image is painted, so
  // transparent pixels stay transparent.
  if (style & (ILD_BLEND25 | ILD_BLEND50)) {
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    QColor tint = ToQColor(GetSysColor(COLOR_HIGHLIGHT));
    tint.setAlphaF((style & ILD_BLEND50) ? 0.5 : 0.25);
    p.fillRect(img.rect(), tint);
  }
  // The cell is filled only when transparency is not asked for and a background colour is set.
  if (!(style & ILD_TRANSPARENT) && bk_color_ != CLR_NONE) {
    dc.FillSolidRect(Rect::FromSize(at.x, at.y, cx_, cy_), bk_color_);
  }
  dc.painter().drawImage(QPoint(at.x, at.y), img);
  return true;
}

Icon FileTypeIcon(const std::string& file_name, int size) {
  const QString name = ToQString(file_name);
  const QMimeDatabase db;
  const QMimeType mime = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  // The specific icon name is tried first, then the generic one for the type's family.
  QIcon themed = QIcon::fromTheme(mime.iconName());
  if (themed.isNull()) themed = QIcon::fromTheme(mime.genericIconName());
  if (!themed.isNull()) {
    QImage img = themed.pixmap(size, size).toImage();
    // QIcon::pixmap may return a smaller image than asked, so the result is scaled to size by
    // size.
    if (!img.isNull()) return Icon(img.scaled(size, size));
  }

  // A white page with a folded corner and a band whose colour follows the extension.
  const QString ext = QFileInfo(name).suffix().toLower();
  // The band hue comes from a hash of the lowercased extension, so files with the same extension
  // share a colour.
  const std::size_t hash = qHash(ext);
  const QColor band = QColor::fromHsv(int(hash % 360), 160, 200);
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  // The page is three quarters of size wide and centred, and the fold cuts a quarter of size off
  // the top-right corner. For size 32, w is 24, left is 4 and fold is 8.
  const int w = size * 3 / 4;
  const int left = (size - w) / 2;
  const int fold = size / 4;
  QPolygon page;
  page << QPoint(left, 0) << QPoint(left + w - fold, 0) << QPoint(left + w - 1, fold)
       << QPoint(left + w - 1, size - 1) << QPoint(left, size - 1);
  p.setPen(QColor(96, 96, 96));
  p.setBrush(Qt::white);
  p.drawPolygon(page);
  p.fillRect(QRect(left + 1, size / 2, w - 2, size / 4), band);
  return Icon(img);
}

}  // namespace ui
