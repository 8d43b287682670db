#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

#include "xvfb_server.h"

struct xcb_connection_t;

namespace quorvenex::testing {

// Writes the settings file below `home` (its .config/Quorvenex, folder 0700): the batches by
// name, in order, each with its items. False when it could not be written.
[[nodiscard]] bool WriteBatchSettings(const QString& home,
                                      const QList<std::pair<QString, QStringList>>& batches);

// A desktop of the test's own: an Xvfb on a display number it picks itself (so that runs in
// parallel never meet), the openbox window manager, and a D-Bus session that carries the
// accessibility bus. Programs started with Environment() run there; xdotool sends them real
// X input. Everything it started ends with it.
class RealDisplay {
 public:
  RealDisplay();
  ~RealDisplay();
  RealDisplay(const RealDisplay&) = delete;
  RealDisplay& operator=(const RealDisplay&) = delete;

  // The programs the desktop needs that are not installed, by name; empty when all are.
  static QStringList MissingTools();

  // Starts the desktop, with `home` (an empty temporary folder) as the home and
  // configuration folder of everything on it. False, with a warning, when it does not come
  // up within seconds.
  [[nodiscard]] bool Start(const QString& home);

  // The environment of a program on this desktop.
  QProcessEnvironment Environment() const { return environment_; }

  // Runs xdotool with `arguments` and returns what it printed, trimmed; empty after a
  // failure or 30 seconds.
  QString Xdo(const QStringList& arguments) const;

  // The title of the active window; empty when none is active.
  QString ActiveWindowTitle() const;

  // Waits up to `wait_ms` for the window titled `title` to be active; false, with a warning
  // naming the active window, when it does not become so.
  [[nodiscard]] bool WaitActive(const QString& title, int wait_ms) const;

  // Presses keys (xdotool's names: "alt+n", "F2", "Return") on the active window.
  void Keys(const QStringList& keys) const;

  // The visible windows titled exactly `title` (of process `pid` when it is not 0).
  QStringList VisibleWindows(const QString& title, qint64 pid = 0) const;

  // The rectangle of window `id` on the screen, its window manager's frame included.
  QRect FrameGeometry(const QString& id) const;

  // The screen's size in pixels.
  QSize ScreenSize() const;

  // Ends the X server (SIGTERM), as when the session ends without telling its programs.
  void EndServer();

 private:
  XvfbServer server_;
  QProcess bus_;
  QProcess window_manager_;
  QProcessEnvironment environment_;
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace quorvenex::testing
