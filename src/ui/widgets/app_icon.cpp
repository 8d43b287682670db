#include "ui/widgets/app_icon.h"

namespace quorvenex {

QIcon AppIcon() {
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

}  // namespace quorvenex
