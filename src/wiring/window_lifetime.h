#pragma once

#include <memory>

namespace quorvenex {

class Quorvenex;
class TerminationSignals;

// Ends the main window through its shutdown sequence on every request from outside the
// window: SIGTERM, SIGINT and SIGHUP (one-shot: a second signal of a kind while the first is
// handled ends the process at once), the end of the desktop session, and the application
// quitting with the window still open. Needs a QApplication; lives no longer than the window,
// and while it lives it owns the process's handling of those signals.
class WindowLifetime {
 public:
  explicit WindowLifetime(Quorvenex& window);
  ~WindowLifetime();
  WindowLifetime(const WindowLifetime&) = delete;
  WindowLifetime& operator=(const WindowLifetime&) = delete;

 private:
  std::unique_ptr<TerminationSignals> termination_;
};

}  // namespace quorvenex
