#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <csignal>

namespace quorvenex {

// For the time Qt opens its platform (the QApplication constructor): Qt ends the process with
// a fatal message (abort) when the platform plug-in is missing or cannot connect, which can
// happen although the display probe found the display answering (the server reset in
// between). While a guard lives, that fatal message calls `report` instead, with the name of
// the plug-in Qt could not find (empty when it found one), and ends the process with
// `status`. Other messages go where they went before. A display that closes the connection
// while Qt writes its set-up fails that write (EPIPE), which Qt reports: SIGPIPE is ignored
// while the guard lives. One guard at a time; destroying it puts the previous message handler
// and SIGPIPE's disposition back.
class PlatformStartGuard {
 public:
  using Report = void (*)(const QByteArray& missing_plugin);

  PlatformStartGuard(Report report, int status);
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

  static inline QtMessageHandler previous_ = nullptr;
  static inline Report report_ = nullptr;
  static inline int status_ = 1;
  static inline QByteArray missing_;
  struct sigaction previous_pipe_ = {};
};

}  // namespace quorvenex
