#include "ui/widgets/image_list.h"

#include <QImage>
#include <QPixmap>

namespace quorvenex {

ImageList::ImageList(QObject* parent) : QObject(parent) {}

int ImageList::Add(const QString& path) { return Add(QImage(path)); }

int ImageList::Add(QImage image) {
  if (image.isNull()) return 0;
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == kMaskColor) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  pictures_.append(QIcon(QPixmap::fromImage(image)));
  return Count();
}

QIcon ImageList::Picture(int index) const {
  if (index < 1 || index > Count()) return QIcon();
  return pictures_[index - 1];
}

}  // namespace quorvenex
