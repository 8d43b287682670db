// The built program started while its window runs: it hands over only to a window that has
// come up on its request, and one started while that window closes opens its own.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include "test_files.h"
#include "test_processes.h"

using namespace quorvenex::testing;

namespace {

QString Program() {
  return qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex");
}

// The window's instance socket in the test's own runtime folder, for a window without a
// display name.
QString WindowSocket() {
  return qEnvironmentVariable("XDG_RUNTIME_DIR") +
         QStringLiteral("/quorvenex-window-%1-").arg(::getuid());
}

// Whether the process `pid` has `path` open.
bool HasOpen(qint64 pid, const QString& path) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
    if (QFile::symLinkTarget(fds + u'/' + fd) == path) return true;
  }
  return false;
}

}  // namespace

class WindowHandOverTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;

  QString Settings() const {
    return dir_->filePath(QStringLiteral("config/Quorvenex/settings.ini"));
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
  }

  // Starts a window and waits until it listens for later starts and has taken SIGTERM over;
  // false when the program ended instead.
  bool StartWindow(QProcess& window) {
    window.setProcessEnvironment(Environment());
    EndWithTest(window);
    window.start(Program(), {});
    if (!window.waitForStarted()) return false;
    const qint64 pid = window.processId();
    return QTest::qWaitFor(
               [&] {
                 return window.state() == QProcess::NotRunning ||
                        (QFile::exists(WindowSocket()) && InSignalMask(pid, "SigCgt", SIGTERM));
               },
               30000) &&
           window.state() == QProcess::Running;
  }

  // Ends `window` with SIGTERM; true when it ended normally with status 0.
  static bool EndWindow(QProcess& window) {
    ::kill(static_cast<pid_t>(window.processId()), SIGTERM);
    return window.waitForFinished(30000) && window.exitStatus() == QProcess::NormalExit &&
           window.exitCode() == 0;
  }

 private Q_SLOTS:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("config/Quorvenex")));
    QVERIFY(WriteFile(Settings(), "[Program]\nNumBatches=1\nBatch1=Work\n"));
  }

  // A second start asks the running window to come up and ends with 0; the window runs on.
  void secondStartRaisesTheRunningWindow() {
    QProcess window;
    QVERIFY(StartWindow(window));
    const ProcessRun second = RunProcess(Program(), {}, Environment(), 60000);
    QCOMPARE(second.status, 0);
    QCOMPARE(window.state(), QProcess::Running);
    QVERIFY(EndWindow(window));
  }

  // A start while the window closes (here held in its save by a lock the test holds) is not
  // taken by it: the start opens its own window, which later starts then reach, and the
  // closing window still ends.
  void startDuringTheCloseOpensItsOwnWindow() {
    const QString lock_path = Settings() + QStringLiteral(".lock");
    const int lock =
        ::open(QFile::encodeName(lock_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(lock >= 0);
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    QCOMPARE(::flock(lock, LOCK_EX), 0);

    QProcess closing;
    QVERIFY(StartWindow(closing));
    ::kill(static_cast<pid_t>(closing.processId()), SIGTERM);
    // Its close has begun once its save waits for the lock.
    QTRY_VERIFY_WITH_TIMEOUT(HasOpen(closing.processId(), lock_path), 30000);

    QProcess second;
    QVERIFY2(StartWindow(second), "the start handed over to a window that was closing");
    const ProcessRun third = RunProcess(Program(), {}, Environment(), 60000);
    QCOMPARE(third.status, 0);
    QCOMPARE(second.state(), QProcess::Running);

    ::flock(lock, LOCK_UN);
    // The closing window may be showing that its save failed; a second SIGTERM ends it.
    if (!closing.waitForFinished(0)) ::kill(static_cast<pid_t>(closing.processId()), SIGTERM);
    QVERIFY(closing.waitForFinished(30000));
    QVERIFY(EndWindow(second));
  }
};

QTEST_GUILESS_MAIN(WindowHandOverTest)
#include "window_hand_over_test.moc"
