#include "platform/display/display_probe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLibraryInfo>

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/display/qt_platform_names.h"

namespace quorvenex::display_probe {

namespace {

// Waits until `fd` is ready for `events` (or has hung up); false when the deadline passes
// first.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd ready{fd, events, 0};
    const int result = ::poll(&ready, 1, static_cast<int>(deadline.remainingTime()));
    if (result > 0) return true;
    if (result == 0 || errno != EINTR) return false;
  }
}

// A stream socket connected to `address` within the deadline; -1 when it is not.
int ConnectWithin(const sockaddr* address, socklen_t length, const QDeadlineTimer& deadline) {
  const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, address, length) == 0) return fd;
  if (errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return fd;
  }
  ::close(fd);
  return -1;
}

// A connection to the Unix socket at `path`; -1 when none.
int ConnectUnix(const QByteArray& path, const QDeadlineTimer& deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  return ConnectWithin(reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline);
}

// Whether xcb_connect to `display` completes without error before the deadline. It runs on a
// thread of its own, since xcb waits for each step of the setup without a bound; when the
// time passes first, that thread is left to finish or wait on by itself.
bool X11ConnectsWithin(const QByteArray& display, const QDeadlineTimer& deadline) {
  struct Attempt {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool connected = false;
  };
  const auto attempt = std::make_shared<Attempt>();
  std::thread([attempt, display] {
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    const std::lock_guard lock(attempt->mutex);
    attempt->done = true;
    attempt->connected = connected;
    attempt->finished.notify_all();
  }).detach();
  std::unique_lock lock(attempt->mutex);
  attempt->finished.wait_for(lock, deadline.remainingTimeAsDuration(),
                             [&attempt] { return attempt->done; });
  return attempt->done && attempt->connected;
}

// Sends what a Wayland client starts with on the connected `fd`, wl_display.get_registry and
// wl_display.sync, and reads the compositor's messages (the registry's globals first) until
// the sync's callback is done. False when the deadline passes, or the compositor hangs up,
// reports a protocol error or sends what cannot be a message. Closes `fd`.
bool WaylandRoundTrip(int fd, const QDeadlineTimer& deadline) {
  // A message: its object, its size in bytes (high half) and opcode (low half), then its
  // arguments, in the machine's byte order. Object 1 is the display; 2 and 3 are ours.
  constexpr quint32 kDisplay = 1, kRegistry = 2, kCallback = 3;
  constexpr quint32 kGetRegistry = 1, kSync = 0, kError = 0, kDone = 0;
  constexpr quint32 kMaxMessage = 4096;  // libwayland's bound on a message
  const quint32 requests[6] = {kDisplay, 12u << 16 | kGetRegistry, kRegistry,
                               kDisplay, 12u << 16 | kSync,        kCallback};
  bool done = false;
  if (fd >= 0 && WaitFor(fd, POLLOUT, deadline) &&
      ::send(fd, requests, sizeof requests, MSG_NOSIGNAL) == sizeof requests) {
    QByteArray received;
    bool broken = false;
    while (!done && !broken && WaitFor(fd, POLLIN, deadline)) {
      char chunk[4096];
      const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (got <= 0) break;  // hung up
      received.append(chunk, got);
      while (!done && !broken && received.size() >= 8) {
        quint32 header[2];
        std::memcpy(header, received.constData(), sizeof header);
        const quint32 size = header[1] >> 16;
        const quint32 opcode = header[1] & 0xffff;
        if (size < 8 || size > kMaxMessage || size % 4 != 0) {
          broken = true;
        } else if (static_cast<quint32>(received.size()) < size) {
          break;  // the rest of the message is still to come
        } else {
          broken = header[0] == kDisplay && opcode == kError;
          done = header[0] == kCallback && opcode == kDone;
          received.remove(0, size);
        }
      }
    }
  }
  if (fd >= 0) ::close(fd);
  return done;
}

// The displays that let the time pass, so that later notices of this run do not wait for
// them again.
QList<QByteArray>& SilentDisplays() {
  static QList<QByteArray> names;
  return names;
}

// Whether the display at `name` answers in time, as `answers` (given the deadline) finds.
template <typename Answers>
bool DisplayAnswers(const QByteArray& name, Answers answers) {
  if (SilentDisplays().contains(name)) return false;
  const QDeadlineTimer deadline(kAnswerTimeout);
  if (answers(deadline)) return true;
  if (deadline.hasExpired()) SilentDisplays().append(name);
  return false;
}

}  // namespace

Choice Probe(Use use) {
  const QByteArray requested = qgetenv("QT_QPA_PLATFORM");
  Choice none;
  if (requested.trimmed().isEmpty()) {
    if (X11Answers()) return Choice{true, QByteArrayLiteral("xcb"), {}};
    if (WaylandAnswers()) {
      if (HaveWaylandPlugin(PluginFolders())) return Choice{true, QByteArrayLiteral("wayland"), {}};
      none.missing_plugin = QByteArrayLiteral("wayland");
    }
    return none;
  }
  for (const QByteArray& entry : requested.split(';')) {
    const QByteArray name = qt_platform_names::NameOf(entry);
    if (name.isEmpty()) continue;
    if (qt_platform_names::DrawsNowhere(name)) {
      if (use == Use::kMessage) return none;
    } else if (name == "xcb") {
      if (!X11Answers()) continue;
    } else if (name.startsWith("wayland")) {
      if (!WaylandAnswers()) continue;
      if (!HaveWaylandPlugin(PluginFolders())) {
        none.missing_plugin = name;
        continue;
      }
    }
    return Choice{true, entry.trimmed(), {}};
  }
  return none;
}

bool X11Answers() {
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) return false;
  return DisplayAnswers(display, [&](const QDeadlineTimer& deadline) {
    return X11ConnectsWithin(display, deadline);
  });
}

bool WaylandAnswers() {
  const QByteArray name = qgetenv("WAYLAND_DISPLAY");
  if (name.isEmpty()) return false;
  QByteArray path = name;
  if (!name.startsWith('/')) {
    const QByteArray runtime_dir = qgetenv("XDG_RUNTIME_DIR");
    if (runtime_dir.isEmpty()) return false;
    path = runtime_dir + '/' + name;
  }
  return DisplayAnswers(path, [&](const QDeadlineTimer& deadline) {
    return WaylandRoundTrip(ConnectUnix(path, deadline), deadline);
  });
}

QStringList PluginFolders() {
  // The folders Qt itself searches: QT_PLUGIN_PATH first, then its installed plugins.
  QStringList folders =
      qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
  folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  return folders;
}

bool HaveWaylandPlugin(const QStringList& plugin_folders) {
  for (const QString& folder : plugin_folders) {
    const QDir platforms(folder + QStringLiteral("/platforms"));
    if (!platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) {
      return true;
    }
  }
  return false;
}

}  // namespace quorvenex::display_probe
