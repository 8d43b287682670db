#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace quorvenex {

class Quorvenex;
class QtWindowedServices;
class TerminationSignals;

// Ends the main window through its shutdown sequence on every request from outside the
// window: SIGTERM, SIGINT, SIGHUP and the other signals TerminationSignals handles (one-shot:
// a second signal of a kind while the first is handled ends the process at once), the end of
// the desktop session (not its checkpoints), the application
// quitting with the window still open, and the loss of the display. Needs a QApplication;
// lives no longer than the window, and while it lives it owns the process's handling of those
// signals and Qt's message handler. One instance at a time.
//
// When the X server or the Wayland compositor goes away, Qt says so ("The X11 connection
// broke…", "The Wayland connection broke…") and ends the process at once, without a signal
// and without returning to the event loop. The shutdown sequence runs as Qt says it, before
// the process ends, with `windowed` (when given) told that no box can be shown any more, so
// that a failed save is reported on standard error.
class WindowLifetime {
 public:
  explicit WindowLifetime(Quorvenex& window, QtWindowedServices* windowed = nullptr);
  ~WindowLifetime();
  WindowLifetime(const WindowLifetime&) = delete;
  WindowLifetime& operator=(const WindowLifetime&) = delete;

 private:
  static void HandleMessage(QtMsgType type, const QMessageLogContext& context,
                            const QString& message);
  void DisplayLost();

  Quorvenex& window_;
  QtWindowedServices* windowed_;
  std::unique_ptr<TerminationSignals> termination_;
  QtMessageHandler previous_handler_ = nullptr;
};

}  // namespace quorvenex
