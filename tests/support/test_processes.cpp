#include "test_processes.h"

#include <QFile>
#include <QProcess>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace quorvenex::testing {

void EndWithTest(QProcess& process, bool own_group) {
  const pid_t test = ::getpid();
  process.setChildProcessModifier([test, own_group] {
    if (own_group) ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test may have ended before the request took hold.
    if (::getppid() != test) ::_exit(127);
  });
}

ProcessRun RunProcess(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int timeout_ms) {
  QProcess process;
  process.setProcessEnvironment(environment);
  EndWithTest(process);
  process.start(program, arguments);
  ProcessRun run;
  if (!process.waitForFinished(timeout_ms)) {
    if (process.error() == QProcess::FailedToStart) {
      run.err = process.errorString().toLocal8Bit();
      return run;
    }
    process.kill();
    process.waitForFinished();
    qWarning("%s did not end by itself", qPrintable(program));
    run.err = "did not end by itself";
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

QMap<qint64, char> ChildProcesses() {
  QMap<qint64, char> children;
  const QByteArray self = QByteArray::number(::getpid());
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(entry->d_name)));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // "pid (comm) state ppid ...": comm may hold spaces, so parse after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1] == self && !fields[0].isEmpty()) {
      children.insert(QByteArray(entry->d_name).toLongLong(), fields[0].at(0));
    }
  }
  ::closedir(proc);
  return children;
}

bool InSignalMask(qint64 pid, const QByteArray& field, int signal_number) {
  QFile file(QStringLiteral("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray status = file.readAll();
  const QByteArray label = '\n' + field + ':';
  const qsizetype at = status.indexOf(label);
  if (at < 0) return false;
  const qsizetype from = at + label.size();
  const quint64 mask =
      status.mid(from, status.indexOf('\n', from) - from).trimmed().toULongLong(nullptr, 16);
  return (mask >> (signal_number - 1)) & 1;
}

}  // namespace quorvenex::testing
