#include "xvfb_server.h"

#include "test_processes.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QStringList>

namespace quorvenex::testing {

namespace {

QString XvfbProgram() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }

}  // namespace

XvfbServer::~XvfbServer() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

bool XvfbServer::Installed() { return !XvfbProgram().isEmpty(); }

bool XvfbServer::Start(QSize screen, int timeout_ms) {
  const QString program = XvfbProgram();
  if (program.isEmpty()) {
    qWarning("Xvfb is not installed");
    return false;
  }
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  EndWithTest(process_);
  // With -displayfd the server takes the first display number that is free, and once it
  // accepts connections writes that number and a line break to the descriptor given, here
  // its standard output.
  process_.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
  const QDeadlineTimer deadline(timeout_ms);
  QByteArray out;
  while (!out.contains('\n')) {
    if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      qWarning("Xvfb did not tell its display within %d ms: %s", timeout_ms,
               qPrintable(process_.errorString()));
      return false;
    }
    out += process_.readAllStandardOutput();
  }
  bool ok = false;
  const int number = out.left(out.indexOf('\n')).trimmed().toInt(&ok);
  if (!ok || number < 0) {
    qWarning("Xvfb told an unexpected display: %s", out.constData());
    return false;
  }
  display_ = ':' + QByteArray::number(number);
  return true;
}

}  // namespace quorvenex::testing
