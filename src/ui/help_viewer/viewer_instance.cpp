#include "ui/help_viewer/viewer_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace quorvenex {

namespace {

// Bounds on talking to the viewer that runs: a viewer that does not answer in time is taken
// for gone, and this one runs instead.
constexpr int kTalkMs = 2000;
constexpr qint64 kLongestRequest = 64 * 1024;

QString Display() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  display.replace(u'/', u'_');
  return display;
}

}  // namespace

ViewerInstance::ViewerInstance(QObject* parent) : QObject(parent) {}

ViewerInstance::ViewerInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {}

ViewerInstance::~ViewerInstance() = default;

QString ViewerInstance::SocketName(const QString& base) {
  const QString name = QStringLiteral("%1-%2-%3").arg(base).arg(::getuid()).arg(Display());
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The runtime folder is the user's own; elsewhere the socket's mode keeps others out.
  return runtime.startsWith(u'/') ? runtime + u'/' + name : name;
}

bool ViewerInstance::HandOver(const QString& help_path) {
  const QString name = SocketName(name_);
  const QString lock_path =
      (name.startsWith(u'/') ? name : QDir::temp().filePath(name)) + QStringLiteral(".lock");
  // Two viewers starting at once: one of them decides first.
  QLockFile lock(lock_path);
  lock.tryLock(kTalkMs);

  QLocalSocket socket;
  socket.connectToServer(name);
  if (socket.waitForConnected(kTalkMs)) {
    socket.write(help_path.toUtf8() + '\n');
    if (socket.waitForBytesWritten(kTalkMs)) {
      socket.disconnectFromServer();
      return true;
    }
  }

  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left behind by a viewer that was killed answers nobody.
  QLocalServer::removeServer(name);
  if (server_->listen(name)) {
    connect(server_, &QLocalServer::newConnection, this, &ViewerInstance::Accept);
  }
  return false;
}

void ViewerInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest) socket->abort();
        return;
      }
      QByteArray line = socket->readLine(kLongestRequest);
      if (line.endsWith('\n')) line.chop(1);
      const QString path = QString::fromUtf8(line);
      socket->disconnectFromServer();
      Q_EMIT Requested(path);
    });
  }
}

}  // namespace quorvenex
