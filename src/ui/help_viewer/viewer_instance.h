#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace quorvenex {

// Keeps the help viewer one per user and display: the first viewer listens on a socket that
// only its user can reach (in $XDG_RUNTIME_DIR when set); a viewer started while it runs hands
// its file over and ends, and the first shows that file and raises its window.
class ViewerInstance : public QObject {
  Q_OBJECT

 public:
  explicit ViewerInstance(QObject* parent = nullptr);
  // The same for another program that runs once per user and display, `name` naming its
  // socket as "quorvenex-help" names the viewer's.
  ViewerInstance(const QString& name, QObject* parent);
  ~ViewerInstance() override;

  // Hands `help_path` to the viewer already running and returns true; or, when none runs,
  // becomes the one that runs and returns false.
  bool HandOver(const QString& help_path);

  // The socket's name for this user and display.
  static QString SocketName(const QString& name = QStringLiteral("quorvenex-help"));

 Q_SIGNALS:
  // Another viewer was started on `help_path` (empty when it was given none).
  void Requested(const QString& help_path);

 private:
  void Accept();

  QString name_ = QStringLiteral("quorvenex-help");
  QLocalServer* server_ = nullptr;
};

}  // namespace quorvenex
