#include "ui/widgets/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "app/lifecycle.h"
#include "platform/desktop_services.h"
#include "ui/widgets/font_scale.h"

namespace quorvenex {

namespace {

void PlaceByOuterSize(QWidget* window, DesktopServices& services);

// Centres a window again once the window manager has framed it: before the window is shown
// its frame is unknown, and placing it by its inner size leaves it half a title bar too low.
// Watches the window until then; a window that is never framed is never moved again.
class FrameCentring : public QObject {
 public:
  FrameCentring(QWidget* window, DesktopServices& services)
      : QObject(window), window_(window), services_(services) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
  }

  static constexpr char kName[] = "quorvenexFrameCentring";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == window_ && window_->windowHandle()) {
      window_->windowHandle()->installEventFilter(this);
    } else if (event->type() == QEvent::Expose || event->type() == QEvent::Move) {
      const QWindow* handle = window_->windowHandle();
      if (handle != nullptr && !handle->frameMargins().isNull()) {
        window_->removeEventFilter(this);
        window_->windowHandle()->removeEventFilter(this);
        PlaceByOuterSize(window_, services_);
        deleteLater();
      }
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  DesktopServices& services_;
};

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

int Px(int twips) { return static_cast<int>(PxF(twips)); }

double PxF(double twips) { return twips * FontScale() / kTwipsPerPixel; }

QRect TwipsRect(int left, int top, int width, int height) {
  // By its edges: controls whose edges meet in twips meet in pixels at any font.
  return QRect(QPoint(Px(left), Px(top)), QPoint(Px(left + width) - 1, Px(top + height) - 1));
}

void CenterWindowOnScreen(QWidget* window, DesktopServices& services) {
  PlaceByOuterSize(window, services);
  if (window->findChild<QObject*>(QLatin1String(FrameCentring::kName),
                                  Qt::FindDirectChildrenOnly) == nullptr) {
    new FrameCentring(window, services);
  }
}

}  // namespace quorvenex
