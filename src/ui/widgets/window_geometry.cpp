#include "ui/widgets/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/desktop_services.h"
#include "ui/widgets/font_scale.h"
#include "ui/widgets/frame_placement.h"

namespace quorvenex {

namespace {

void PlaceByOuterSize(QWidget* window, DesktopServices& services) {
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

}  // namespace

QPoint CenterOnScreen(QSize screen, QSize window) {
  // Integer division in C++ truncates toward zero, as the placement rule asks.
  const int top = (screen.height() - window.height()) / 2;
  const int left = (screen.width() - window.width()) / 2;
  return QPoint(left, top);
}

int Px(int twips) { return static_cast<int>(PxF(twips)); }

double PxF(double twips) { return twips * FontScale() / kTwipsPerPixel; }

QRect TwipsRect(int left, int top, int width, int height) {
  // By its edges: controls whose edges meet in twips meet in pixels at any font.
  return QRect(QPoint(Px(left), Px(top)), QPoint(Px(left + width) - 1, Px(top + height) - 1));
}

void CenterWindowOnScreen(QWidget* window, DesktopServices& services) {
  PlaceByOuterSize(window, services);
  // Before the window is shown its frame is unknown, and placing it by its inner size leaves
  // it half a title bar too low: placed again once it is framed.
  PlaceOnceFramed(window, [window, &services] { PlaceByOuterSize(window, services); });
}

}  // namespace quorvenex
