#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

namespace quorvenex {

// The pictures a list shows beside its rows, each 16 by 16 pixels. Pixels of the mask
// colour, silver (C0C0C0), are transparent. A window holds one as its child, named so that
// it can be found by name.
class ImageList : public QObject {
  Q_OBJECT

 public:
  explicit ImageList(QObject* parent = nullptr);

  // Appends the picture read from `path` (a file or a resource), its mask-coloured pixels
  // made transparent. Returns its index counted from 1, or 0 when it cannot be read.
  int Add(const QString& path);
  // Add with the picture itself, for one built into the program (an XPM array read with
  // QImage reads without the image format plug-ins a file would load).
  int Add(QImage image);

  // Picture `index`, counted from 1; a null icon when there is none.
  QIcon Picture(int index) const;

  int Count() const { return static_cast<int>(pictures_.size()); }

  static constexpr QRgb kMaskColor = 0xFFC0C0C0;

 private:
  QList<QIcon> pictures_;
};

}  // namespace quorvenex
