#include "ui/desktop/help_key_filter.h"

#include <QKeyEvent>

#include <utility>

namespace quorvenex {

HelpKeyFilter::HelpKeyFilter(std::function<void()> on_help, QObject* parent)
    : QObject(parent), on_help_(std::move(on_help)) {}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      // The press reaches the window first and then its focus widget; consuming it at the
      // first sight keeps it from being seen twice.
      if (!key->isAutoRepeat() && on_help_) on_help_();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quorvenex
