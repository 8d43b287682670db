#pragma once

#include <QObject>

#include <functional>

namespace quorvenex {

// An application-wide event filter that turns a press of F1, without modifiers, in any
// window of the program into one call of `on_help`. The key press is consumed; held-down
// repeats are ignored, so that one press opens the help once.
class HelpKeyFilter : public QObject {
  Q_OBJECT

 public:
  explicit HelpKeyFilter(std::function<void()> on_help, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> on_help_;
};

}  // namespace quorvenex
