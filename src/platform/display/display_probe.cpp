#include "platform/display/display_probe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLibraryInfo>

#include <errno.h>
#include <netdb.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>

#include "platform/module/gui_module.h"

namespace quorvenex::display_probe {

namespace {

// The first request of the X11 protocol: connection setup, little-endian, protocol 11.0,
// no authorization. Every X server answers it at once, if only to refuse it.
constexpr char kX11Setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The TCP port of X display 0; display n listens on this plus n.
constexpr int kX11TcpPort = 6000;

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

// A connection to the Unix socket at `path` (an abstract name when `abstract`); -1 when none.
int ConnectUnix(const QByteArray& path, bool abstract, const QDeadlineTimer& deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
  if (offset + static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path + offset, path.constData(), static_cast<size_t>(path.size()));
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             static_cast<size_t>(path.size()) + (abstract ? 0 : 1));
  return ConnectWithin(reinterpret_cast<const sockaddr*>(&address), length, deadline);
}

// Sends `hello` on the connected `fd`, then whether the server answers with at least one byte
// before the deadline. Closes `fd`.
bool AnswersHello(int fd, QByteArrayView hello, const QDeadlineTimer& deadline) {
  bool answered = false;
  if (fd >= 0 && WaitFor(fd, POLLOUT, deadline) &&
      ::send(fd, hello.data(), static_cast<size_t>(hello.size()), MSG_NOSIGNAL) == hello.size()) {
    while (!answered && WaitFor(fd, POLLIN, deadline)) {
      char byte = 0;
      const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;  // hung up
      answered = got > 0;
    }
  }
  if (fd >= 0) ::close(fd);
  return answered;
}

// Where xcb_connect would connect for DISPLAY `display`, connected within the deadline: the
// local socket of the display number (its abstract name first, as xcb tries it), or TCP to
// the host. -1 when nothing accepts.
int ConnectX11(const QByteArray& display, const QDeadlineTimer& deadline) {
  char* host = nullptr;
  int number = 0;
  if (xcb_parse_display(display.constData(), &host, &number, nullptr) == 0) return -1;
  const QByteArray host_name(host);
  ::free(host);
  const qsizetype slash = display.lastIndexOf('/');
  const QByteArray protocol = slash >= 0 ? display.left(slash) : QByteArray();

  if (host_name.isEmpty() || host_name == "unix" || protocol == "unix") {
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
    const int fd = ConnectUnix(socket, true, deadline);
    return fd >= 0 ? fd : ConnectUnix(socket, false, deadline);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const QByteArray port = QByteArray::number(kX11TcpPort + number);
  if (::getaddrinfo(host_name.constData(), port.constData(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (const addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    fd = ConnectWithin(address->ai_addr, address->ai_addrlen, deadline);
  }
  ::freeaddrinfo(found);
  return fd;
}

// The displays that let the time pass, so that later notices of this run do not wait for
// them again.
QList<QByteArray>& SilentDisplays() {
  static QList<QByteArray> names;
  return names;
}

// Whether the server at `name` answers `hello` in time, on the connection `connect` makes
// (a descriptor, or -1).
template <typename Connect>
bool ServerAnswers(const QByteArray& name, QByteArrayView hello, Connect connect) {
  if (SilentDisplays().contains(name)) return false;
  const QDeadlineTimer deadline(kAnswerTimeout);
  if (AnswersHello(connect(deadline), hello, deadline)) return true;
  if (deadline.hasExpired()) SilentDisplays().append(name);
  return false;
}

}  // namespace

Choice Probe(Use use) {
  const QByteArray requested = qgetenv("QT_QPA_PLATFORM");
  if (!requested.trimmed().isEmpty()) {
    if (use == Use::kMessage && GuiModule::NamesInvisiblePlatform(requested)) return Choice{};
    return Choice{true, QByteArray()};
  }
  if (X11Answers()) return Choice{true, QByteArrayLiteral("xcb")};
  if (WaylandAnswers() && HaveWaylandPlugin(PluginFolders())) {
    return Choice{true, QByteArrayLiteral("wayland")};
  }
  return Choice{};
}

bool X11Answers() {
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) return false;
  // xcb_connect waits for the server's answer without a bound; make sure one comes first.
  const bool replies =
      ServerAnswers(display, QByteArrayView(kX11Setup, sizeof kX11Setup),
                    [&](const QDeadlineTimer& deadline) { return ConnectX11(display, deadline); });
  if (!replies) return false;
  xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
  const bool answers = connection != nullptr && xcb_connection_has_error(connection) == 0;
  if (connection != nullptr) xcb_disconnect(connection);
  return answers;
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
  // wl_display.sync (object 1, opcode 0, 12 bytes) with the new callback object 2, in the
  // machine's byte order; a compositor answers with the callback's done event.
  const quint32 sync[3] = {1, 12u << 16, 2};
  return ServerAnswers(
      path, QByteArrayView(reinterpret_cast<const char*>(sync), sizeof sync),
      [&](const QDeadlineTimer& deadline) { return ConnectUnix(path, false, deadline); });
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
