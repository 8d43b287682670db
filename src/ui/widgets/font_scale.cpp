#include "ui/widgets/font_scale.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

namespace quorvenex {

double FontScale() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 1.0;
  // The font the layout was designed at: Qt's own default on a desktop that sets none.
  const QFont designed(QStringLiteral("Sans Serif"), 9);
  const double designed_height = QFontMetricsF(designed).height();
  const double height = QFontMetricsF(QGuiApplication::font()).height();
  if (designed_height <= 0) return 1.0;
  return std::max(1.0, height / designed_height);
}

int ScaledPixels(int pixels) { return static_cast<int>(pixels * FontScale()); }

}  // namespace quorvenex
