#include "ui/widgets/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/lifecycle.h"
#include "platform/desktop_services.h"

namespace quorvenex {

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

void CenterWindowOnScreen(QWidget* window, DesktopServices& services) {
  const QSize outer = window->frameGeometry().size() * kTwipsPerPixel;
  const QPoint corner = CenterOnScreen(services.ScreenSize(), outer);
  // The twips are relative to the primary screen, which need not start at the origin.
  QPoint origin;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    origin = screen->geometry().topLeft();
  }
  window->move(origin + QPoint(qRound(corner.x() / double(kTwipsPerPixel)),
                               qRound(corner.y() / double(kTwipsPerPixel))));
}

}  // namespace quorvenex
