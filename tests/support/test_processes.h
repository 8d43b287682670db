#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

namespace quorvenex::testing {

// Makes the program `process` starts next end with the test: it is killed when the test ends
// without stopping it (a watchdog's abort, a crash), so that it neither lives on nor keeps the
// test's output open, for which ctest would wait. With `own_group` it also runs in a process
// group of its own, so that signals sent to -pid reach what it starts.
void EndWithTest(QProcess& process, bool own_group = false);

// How a program run to its end went.
struct ProcessRun {
  int status = -1;  // the exit code of a normal exit; -1 otherwise
  QByteArray out;
  QByteArray err;  // what it wrote, or why it did not start or end
};

// Runs `program` with `arguments` in `environment` and waits up to `timeout_ms` for it to end;
// one that is still running then is killed, with a warning.
ProcessRun RunProcess(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int timeout_ms);

// Our own child processes as they are now, from /proc: each one's process id and state letter
// ('Z' for one that has ended and has not been reaped yet).
QMap<qint64, char> ChildProcesses();

// Whether the process `pid` has `signal_number` in the signal mask `field` of its status in
// /proc ("SigCgt": caught, "SigIgn": ignored).
bool InSignalMask(qint64 pid, const QByteArray& field, int signal_number);

}  // namespace quorvenex::testing
