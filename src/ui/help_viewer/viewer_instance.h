#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace quorvenex {

// Keeps the help viewer one per user and display: the first viewer listens on a socket that
// only its user can reach (in $XDG_RUNTIME_DIR when set); a viewer started while it runs hands
// its file over and ends, and the first shows that file and raises its window.
//
// A hand-over counts only once the running viewer answers it, after its Requested handler
// has returned; one that is refused, closed or unanswered in time leaves the new start to
// run on its own. An instance that stops (its window closing) answers nothing any more, and
// removes the socket only while it is still its own, never one a newer instance put there.
class ViewerInstance : public QObject {
  Q_OBJECT

 public:
  explicit ViewerInstance(QObject* parent = nullptr);
  // The same for another program that runs once per user and display, `name` naming its
  // socket as "quorvenex-help" names the viewer's.
  ViewerInstance(const QString& name, QObject* parent);
  ~ViewerInstance() override;

  // Hands `help_path` to the viewer already running and returns true once that one has
  // answered; or, when none answers, becomes the one that runs and returns false.
  bool HandOver(const QString& help_path);

  // From now on answers no request, not even one that came in already, and stops listening.
  // The socket is removed if it is still this instance's.
  void Stop();

  // Stops as Stop does when `window` begins to close (its close event), so that a window
  // that is closing is never shown again by a request.
  void StopWhenClosing(QObject* window);

  // The socket's name for this user and display.
  static QString SocketName(const QString& name = QStringLiteral("quorvenex-help"));

 Q_SIGNALS:
  // Another viewer was started on `help_path` (empty when it was given none). It is told
  // that its request was taken once the handlers have returned, unless one of them stopped
  // this instance.
  void Requested(const QString& help_path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Accept();
  void Answer(QLocalSocket* socket);
  QString SocketPath() const;

  QString name_ = QStringLiteral("quorvenex-help");
  QLocalServer* server_ = nullptr;
  QList<QPointer<QLocalSocket>> clients_;
  QPointer<QObject> closing_window_;
  bool stopped_ = false;
  // The listening socket's file, to tell it from one a newer instance put in its place.
  dev_t socket_device_ = 0;
  ino_t socket_inode_ = 0;
};

}  // namespace quorvenex
