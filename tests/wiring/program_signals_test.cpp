// The built program against closed outputs and the signals a user sends: a run goes on when
// nobody reads its output, and the window ends through its shutdown sequence, saving the
// list, or ignores the signal, whatever the kind.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "test_files.h"
#include "test_processes.h"

extern char** environ;

using namespace quorvenex::testing;

namespace {

QString Program() {
  return qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex");
}

}  // namespace

class ProgramSignalsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;

  QString Config() const { return dir_->filePath(QStringLiteral("config")); }
  QString Settings() const { return Config() + QStringLiteral("/Quorvenex/settings.ini"); }

 private Q_SLOTS:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("config/Quorvenex")));
  }

  // Output and error both go to a pipe whose reader is gone before the run starts: each
  // notice fails to be written, and every item is still tried.
  void runGoesOnWithoutReader() {
    const QString marker = dir_->filePath(QStringLiteral("third-ran"));
    QVERIFY(WriteFile(Settings(),
                      "[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=3\n"
                      "Item1=/nonexistent/first\nItem2=/nonexistent/second\n"
                      "Item3=/bin/touch " +
                          QFile::encodeName(marker) + "\n"));
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    ::close(ends[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    QByteArray program = QFile::encodeName(Program());
    QByteArray name = "Work";
    char* argv[] = {program.data(), name.data(), nullptr};
    // The program's environment: no display, the test's settings.
    QByteArrayList variables = {"XDG_CONFIG_HOME=" + QFile::encodeName(Config()),
                                "PATH=/usr/bin:/bin", "HOME=" + QFile::encodeName(dir_->path())};
    std::vector<char*> envp;
    for (QByteArray& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    QCOMPARE(::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("signal %1").arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), 1);  // two items could not start
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 30000);
  }

  // Each signal reaches the window once it has taken the signals over; `ending` is what
  // ends it after `first` (the same signal when that one ends it itself).
  void windowEndsOrIgnores_data() {
    QTest::addColumn<int>("first");
    QTest::newRow("SIGTERM") << int{SIGTERM};
    QTest::newRow("SIGUSR1") << int{SIGUSR1};
    QTest::newRow("SIGUSR2") << int{SIGUSR2};
    QTest::newRow("SIGQUIT") << int{SIGQUIT};
    QTest::newRow("SIGPIPE, ignored") << int{SIGPIPE};
  }

  void windowEndsOrIgnores() {
    QFETCH(int, first);
    QVERIFY(WriteFile(Settings(), "[Program]\nNumBatches=2\nBatch1=Work\n"));
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Config());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(env);
    EndWithTest(window);
    window.start(Program(), {});
    QVERIFY(window.waitForStarted());
    // The window takes the signals over one after the other: the row waits until it has
    // taken those it sends.
    const qint64 pid = window.processId();
    QTRY_VERIFY_WITH_TIMEOUT(InSignalMask(pid, "SigCgt", SIGTERM) &&
                                 InSignalMask(pid, first == SIGPIPE ? "SigIgn" : "SigCgt", first),
                             30000);
    ::kill(static_cast<pid_t>(pid), first);
    // An ignored signal is followed by one that ends the window: had the first ended it,
    // the window would die of it without saving.
    if (first == SIGPIPE) ::kill(static_cast<pid_t>(pid), SIGTERM);
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
    const QByteArray saved = ReadFile(Settings());
    QVERIFY2(saved.contains("MinRun=0"), saved.constData());
    QVERIFY2(saved.contains("Batch2=Untitled Batch"), saved.constData());
  }
};

QTEST_GUILESS_MAIN(ProgramSignalsTest)
#include "program_signals_test.moc"
