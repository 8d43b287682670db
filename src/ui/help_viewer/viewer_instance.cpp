#include "ui/help_viewer/viewer_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <tuple>
#include <utility>

namespace quorvenex {

namespace {

// How long a start waits for the running instance to take its request, from connecting to
// the answer: the running one answers from its event loop, which a busy machine may hold up
// for seconds. One that does not answer in time is taken for gone, and this one runs instead.
constexpr int kAnswerMs = 10000;
constexpr qint64 kLongestRequest = 64 * 1024;
// The running instance's answer once its handlers have taken a request.
constexpr char kTaken[] = "taken\n";

QString Display() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  display.replace(u'/', u'_');
  return display;
}

// Whether the instance that `socket` reached answers that it took the request in time.
bool Taken(QLocalSocket& socket, const QDeadlineTimer& deadline) {
  while (socket.bytesToWrite() > 0) {
    if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime()))) {
      return false;
    }
  }
  while (!socket.canReadLine()) {
    // Closed without an answer (it is closing), or no answer in time.
    if (socket.state() != QLocalSocket::ConnectedState || deadline.hasExpired()) return false;
    if (!socket.waitForReadyRead(int(deadline.remainingTime())) && !socket.canReadLine()) {
      return false;
    }
  }
  return socket.readLine(sizeof kTaken) == kTaken;
}

// The device and inode of the file at `path`, or zeros when there is none.
std::pair<dev_t, ino_t> FileId(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {0, 0};
  return {status.st_dev, status.st_ino};
}

}  // namespace

ViewerInstance::ViewerInstance(QObject* parent) : QObject(parent) {}

ViewerInstance::ViewerInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {}

ViewerInstance::~ViewerInstance() { Stop(); }

QString ViewerInstance::SocketName(const QString& base) {
  const QString name = QStringLiteral("%1-%2-%3").arg(base).arg(::getuid()).arg(Display());
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The runtime folder is the user's own; elsewhere the socket's mode keeps others out.
  return runtime.startsWith(u'/') ? runtime + u'/' + name : name;
}

QString ViewerInstance::SocketPath() const {
  const QString name = SocketName(name_);
  // Where QLocalSocket looks for a name that is not a path.
  return name.startsWith(u'/') ? name : QDir::temp().filePath(name);
}

bool ViewerInstance::HandOver(const QString& help_path) {
  const QString path = SocketPath();
  // Two starts at once: one of them decides first. A stopping instance takes the lock too
  // while it removes its socket, so that it never removes one put in its place.
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.tryLock(kAnswerMs);

  const QDeadlineTimer deadline(kAnswerMs);
  {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(kAnswerMs)) {
      socket.write(help_path.toUtf8() + '\n');
      if (Taken(socket, deadline)) return true;
    }
  }

  // Listens under a name of this process's own, then puts the socket in place in one step:
  // it replaces one left by an instance that was killed or does not answer, and stays this
  // instance's to remove. Closing the server removes only the private name.
  const QString own = path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
  QLocalServer::removeServer(own);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(own)) return false;
  std::tie(socket_device_, socket_inode_) = FileId(own);
  if (std::rename(QFile::encodeName(own).constData(), QFile::encodeName(path).constData()) != 0) {
    server_->close();
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &ViewerInstance::Accept);
  return false;
}

void ViewerInstance::Stop() {
  if (stopped_) return;
  stopped_ = true;
  if (closing_window_ != nullptr) closing_window_->removeEventFilter(this);
  if (server_ == nullptr) return;
  // Refuses what waits to be accepted, and closes what was accepted without an answer.
  server_->close();
  for (const QPointer<QLocalSocket>& client : std::as_const(clients_)) {
    if (client != nullptr) client->abort();
  }
  clients_.clear();
  const QString path = SocketPath();
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.tryLock(kAnswerMs);
  if (socket_inode_ != 0 && FileId(path) == std::pair(socket_device_, socket_inode_)) {
    QFile::remove(path);
  }
}

void ViewerInstance::StopWhenClosing(QObject* window) {
  closing_window_ = window;
  window->installEventFilter(this);
}

bool ViewerInstance::eventFilter(QObject* watched, QEvent* event) {
  if (watched == closing_window_ && event->type() == QEvent::Close) Stop();
  return QObject::eventFilter(watched, event);
}

void ViewerInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (stopped_) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    clients_.removeAll(nullptr);
    clients_.append(socket);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
  }
}

void ViewerInstance::Answer(QLocalSocket* socket) {
  if (stopped_) {
    socket->abort();
    return;
  }
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kLongestRequest) socket->abort();
    return;
  }
  QByteArray line = socket->readLine(kLongestRequest);
  if (line.endsWith('\n')) line.chop(1);
  const QPointer<QLocalSocket> client(socket);
  Q_EMIT Requested(QString::fromUtf8(line));
  if (client == nullptr) return;
  clients_.removeAll(client);
  if (stopped_) {
    client->abort();
    return;
  }
  client->write(kTaken);
  client->disconnectFromServer();
}

}  // namespace quorvenex
