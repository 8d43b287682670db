#include "test_processes.h"

#include <QProcess>

namespace quorvenex::testing {

ProcessRun RunProcess(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int timeout_ms) {
  QProcess process;
  process.setProcessEnvironment(environment);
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

}  // namespace quorvenex::testing
