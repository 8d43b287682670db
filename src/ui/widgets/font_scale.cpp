#include "ui/widgets/font_scale.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace quorvenex {

namespace {

// Room for the window manager's frame, which is not known before the window is framed.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

}  // namespace

double FontScale() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 1.0;
  // The font the layout was designed at: Qt's own default on a desktop that sets none.
  const QFont designed(QStringLiteral("Sans Serif"), 9);
  const double designed_height = QFontMetricsF(designed).height();
  const double height = QFontMetricsF(QGuiApplication::font()).height();
  if (designed_height <= 0) return 1.0;
  double scale = height / designed_height;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect room = screen->availableGeometry().marginsRemoved(kFrameAllowance);
    scale = std::min({scale, double(room.width()) / kLargestWindowWidth,
                      double(room.height()) / kLargestWindowHeight});
  }
  return std::max(1.0, scale);
}

int ScaledPixels(int pixels) { return static_cast<int>(pixels * FontScale()); }

int AvailableClientWidth() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return INT_MAX;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return INT_MAX;
  return screen->availableGeometry().marginsRemoved(kFrameAllowance).width();
}

}  // namespace quorvenex
