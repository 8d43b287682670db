#include "ui/widgets/frame_placement.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace quorvenex {

namespace {

// Watches a window until the window manager has framed it, then places it and goes.
class FramePlacement : public QObject {
 public:
  FramePlacement(QWidget* window, std::function<void()> place)
      : QObject(window), window_(window), place_(std::move(place)) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
    if (window->windowHandle() != nullptr) window->windowHandle()->installEventFilter(this);
  }

  static constexpr char kName[] = "quorvenexFramePlacement";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == window_ && window_->windowHandle()) {
      window_->windowHandle()->installEventFilter(this);
    } else if (event->type() == QEvent::Expose || event->type() == QEvent::Move) {
      QWindow* handle = window_->windowHandle();
      if (handle != nullptr && !handle->frameMargins().isNull()) {
        window_->removeEventFilter(this);
        handle->removeEventFilter(this);
        place_();
        deleteLater();
      }
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  std::function<void()> place_;
};

}  // namespace

void PlaceOnceFramed(QWidget* window, std::function<void()> place) {
  if (window->findChild<QObject*>(QLatin1String(FramePlacement::kName),
                                  Qt::FindDirectChildrenOnly) != nullptr) {
    return;
  }
  new FramePlacement(window, std::move(place));
}

}  // namespace quorvenex
