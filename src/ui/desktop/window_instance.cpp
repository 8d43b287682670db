#include "ui/desktop/window_instance.h"

#include <QWidget>

#include "ui/help_viewer/viewer_instance.h"

namespace quorvenex {

WindowInstance::WindowInstance(QObject* parent)
    : QObject(parent), instance_(new ViewerInstance(QStringLiteral("quorvenex-window"), this)) {
  connect(instance_, &ViewerInstance::Requested, this, [this] {
    if (window_ == nullptr) return;
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
  });
}

WindowInstance::~WindowInstance() = default;

bool WindowInstance::HandOver() { return instance_->HandOver(QString()); }

void WindowInstance::RaiseOnRequest(QWidget* window) {
  window_ = window;
  // Once the window begins to close it has saved and unloaded: it must not come up again.
  instance_->StopWhenClosing(window);
}

}  // namespace quorvenex
