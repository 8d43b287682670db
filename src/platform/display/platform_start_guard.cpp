/*
 * Turns a fatal Qt message into a call of the report function and an exit with the given status.
 * Qt's message handler is a plain function pointer with no object behind it, so the constructor
 * leaves its values in static members.
 */
#include "platform/display/platform_start_guard.h"

#include <QLatin1String>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace quorvenex {

PlatformStartGuard::PlatformStartGuard(Report report, int status) {
  report_ = report;
  status_ = status;
  missing_.clear();
  previous_ = qInstallMessageHandler(&PlatformStartGuard::Handle);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous_pipe_);
}

PlatformStartGuard::~PlatformStartGuard() {
  ::sigaction(SIGPIPE, &previous_pipe_, nullptr);
  qInstallMessageHandler(previous_);
}

void PlatformStartGuard::Handle(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
  // Qt names a plugin it cannot find in a warning before its fatal message.
  static const QLatin1String kNotFound("Could not find the Qt platform plugin \"");
  if (type != QtFatalMsg) {
    if (message.startsWith(kNotFound)) {
      // Keeps what stands before the closing quote: a message going on with xcb" in "" leaves xcb.
      missing_ = message.mid(kNotFound.size()).section(QLatin1Char('"'), 0, 0).toLocal8Bit();
    }
    if (previous_ != nullptr) {
      previous_(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    return;
  }
  report_(missing_);
  std::fflush(stderr);
  // _Exit runs no static destructors or atexit handlers, so a half-started Qt is not torn down.
  std::_Exit(status_);
}

}  // namespace quorvenex
