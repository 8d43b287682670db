#include "real_display.h"

#include "platform/display/x11_atom.h"
#include "test_files.h"
#include "test_processes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quorvenex::testing {

namespace {

constexpr int kStartMs = 30000;
constexpr int kCommandMs = 30000;

// Ends `process` and what it started in its process group: SIGTERM, then SIGKILL.
void EndGroup(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  const pid_t pid = static_cast<pid_t>(process.processId());
  ::kill(-pid, SIGTERM);
  if (!process.waitForFinished(3000)) {
    ::kill(-pid, SIGKILL);
    process.waitForFinished(3000);
  }
}

// Starts `process` in a process group of its own, so that EndGroup reaches its children.
void StartInOwnGroup(QProcess& process, const QString& program, const QStringList& arguments) {
  EndWithTest(process, true);
  process.start(program, arguments);
}

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Whether a window manager has said that it runs (EWMH).
bool WindowManagerRuns(xcb_connection_t* connection) {
  const xcb_atom_t check = x11::InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
  if (check == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, Root(connection), check, XCB_ATOM_WINDOW, 0, 1),
      nullptr);
  const bool runs = reply != nullptr && xcb_get_property_value_length(reply) > 0;
  std::free(reply);
  return runs;
}

}  // namespace

bool WriteBatchSettings(const QString& home,
                        const QList<std::pair<QString, QStringList>>& batches) {
  QString ini = QStringLiteral("[Program]\nMinRun=0\nNumBatches=%1\n").arg(batches.size());
  for (int n = 0; n < batches.size(); ++n) {
    ini += QStringLiteral("Batch%1=%2\n").arg(n + 1).arg(batches[n].first);
  }
  for (const auto& [name, items] : batches) {
    ini += QStringLiteral("[%1]\nNumItems=%2\n").arg(name).arg(items.size());
    for (int n = 0; n < items.size(); ++n) {
      ini += QStringLiteral("Item%1=%2\n").arg(n + 1).arg(items[n]);
    }
  }
  const QString folder = home + QStringLiteral("/.config/Quorvenex");
  return QDir().mkpath(folder) &&
         QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
         WriteFile(folder + QStringLiteral("/settings.ini"), ini.toUtf8());
}

RealDisplay::RealDisplay() = default;

RealDisplay::~RealDisplay() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
  EndGroup(window_manager_);
  EndGroup(bus_);
}

QStringList RealDisplay::MissingTools() {
  QStringList missing;
  for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      missing.append(QString::fromLatin1(tool));
    }
  }
  return missing;
}

bool RealDisplay::Start(const QString& home) {
  if (!server_.Start(QSize(1024, 768), kStartMs)) return false;
  const QString display = QString::fromLatin1(server_.display());

  environment_ = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY", "DESKTOP_STARTUP_ID",
                           "XDG_ACTIVATION_TOKEN", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                           "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    environment_.remove(QString::fromLatin1(name));
  }
  const QString runtime = home + QStringLiteral("/.runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  environment_.insert(QStringLiteral("DISPLAY"), display);
  environment_.insert(QStringLiteral("HOME"), home);
  environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  // Qt speaks to the accessibility bus without waiting to be asked by a screen reader.
  environment_.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));

  bus_.setProcessEnvironment(environment_);
  StartInOwnGroup(bus_, QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
  if (!QTest::qWaitFor([&] { return bus_.canReadLine(); }, kStartMs)) {
    qWarning("dbus-daemon did not start: %s", bus_.readAllStandardError().constData());
    return false;
  }
  environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                      QString::fromLatin1(bus_.readLine().trimmed()));

  connection_ = xcb_connect(display.toLatin1().constData(), nullptr);
  if (xcb_connection_has_error(connection_)) {
    qWarning("cannot connect to %s", qPrintable(display));
    return false;
  }
  // Openbox says that it runs (EWMH) before it takes the windows it finds and starts reading
  // its events: a window mapped in between may wait in its queue unmanaged, never shown. The
  // start-up command runs once openbox is ready; it makes the file `ready`.
  const QString ready = runtime + QStringLiteral("/openbox-ready");
  QFile::remove(ready);
  window_manager_.setProcessEnvironment(environment_);
  window_manager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  StartInOwnGroup(window_manager_, QStringLiteral("openbox"),
                  {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                   QStringLiteral("touch '%1'").arg(ready)});
  if (!QTest::qWaitFor([&] { return WindowManagerRuns(connection_) && QFile::exists(ready); },
                       kStartMs)) {
    qWarning("openbox did not start");
    return false;
  }
  return true;
}

QString RealDisplay::Xdo(const QStringList& arguments) const {
  QProcess xdo;
  xdo.setProcessEnvironment(environment_);
  xdo.start(QStringLiteral("xdotool"), arguments);
  if (!xdo.waitForFinished(kCommandMs)) {
    xdo.kill();
    xdo.waitForFinished();
    return QString();
  }
  return QString::fromUtf8(xdo.readAllStandardOutput()).trimmed();
}

QString RealDisplay::ActiveWindowTitle() const {
  return Xdo({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

bool RealDisplay::WaitActive(const QString& title, int wait_ms) const {
  const bool active = QTest::qWaitFor([&] { return ActiveWindowTitle() == title; }, wait_ms);
  if (!active) {
    qWarning("\"%s\" did not become active; the active window is \"%s\"", qPrintable(title),
             qPrintable(ActiveWindowTitle()));
  }
  return active;
}

void RealDisplay::Keys(const QStringList& keys) const {
  Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                  QStringLiteral("--delay"), QStringLiteral("40")} +
      keys);
}

QStringList RealDisplay::VisibleWindows(const QString& title, qint64 pid) const {
  QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
  if (pid != 0) arguments << QStringLiteral("--pid") << QString::number(pid);
  arguments << QStringLiteral("--name")
            << QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$");
  const QString found = Xdo(arguments);
  return found.split(u'\n', Qt::SkipEmptyParts);
}

QRect RealDisplay::FrameGeometry(const QString& id) const {
  xcb_window_t window = id.toUInt();
  const xcb_window_t root = Root(connection_);
  // The frame is the window's ancestor just below the root.
  for (;;) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    if (tree == nullptr) return QRect();
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (parent == root || parent == XCB_WINDOW_NONE) break;
    window = parent;
  }
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
  if (geometry == nullptr) return QRect();
  const int border = geometry->border_width;
  const QRect rect(geometry->x, geometry->y, geometry->width + 2 * border,
                   geometry->height + 2 * border);
  std::free(geometry);
  return rect;
}

QSize RealDisplay::ScreenSize() const {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

void RealDisplay::EndServer() { server_.Terminate(); }

}  // namespace quorvenex::testing
