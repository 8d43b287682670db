#include "platform/display/display_probe.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/module/gui_module.h"

namespace quorvenex::display_probe {

Choice Probe(Use use) {
  const QByteArray requested = qgetenv("QT_QPA_PLATFORM");
  if (!requested.trimmed().isEmpty()) {
    if (use == Use::kMessage && GuiModule::NamesInvisiblePlatform(requested)) return Choice{};
    return Choice{true, QByteArray()};
  }
  if (X11Answers()) return Choice{true, QByteArrayLiteral("xcb")};
  if (WaylandAnswers() && HaveWaylandPlugin()) return Choice{true, QByteArrayLiteral("wayland")};
  return Choice{};
}

bool X11Answers() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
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
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return answers;
}

bool HaveWaylandPlugin() {
  // The folders Qt itself searches: QT_PLUGIN_PATH first, then its installed plugins.
  QStringList folders;
  for (const QString& folder :
       qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
    folders.append(folder);
  }
  folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  for (const QString& folder : folders) {
    const QDir platforms(folder + QStringLiteral("/platforms"));
    if (!platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) {
      return true;
    }
  }
  return false;
}

}  // namespace quorvenex::display_probe
