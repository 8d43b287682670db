#include "ui/widgets/app_icon.h"

#include <QIconEngine>

namespace quorvenex {

namespace {

// The pictures, decoded on first use.
const QIcon& DecodedIcon() {
  static const QIcon icon = [] {
    QIcon result;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
      result.addFile(QStringLiteral(":/quorvenex/icons/quorvenex-%1.png").arg(size),
                     QSize(size, size));
    }
    return result;
  }();
  return icon;
}

// Decodes the pictures only when one is asked for. Adding a picture file to a QIcon decodes it
// at once, and reading the first one loads every image format plug-in; most platforms never
// ask for a window's icon, and none needs it before the window is first painted.
class DeferredIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    DecodedIcon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return DecodedIcon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return DecodedIcon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return DecodedIcon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return DecodedIcon().availableSizes(mode, state);
  }
  // The pictures are built into the program.
  bool isNull() override { return false; }
  QIconEngine* clone() const override { return new DeferredIconEngine; }
};

}  // namespace

QIcon AppIcon() {
  static const QIcon icon(new DeferredIconEngine);
  return icon;
}

}  // namespace quorvenex
