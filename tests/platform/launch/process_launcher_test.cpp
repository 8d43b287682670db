// Starting real programs: what the child gets, how starts fail, and that ended children are
// reaped without touching anyone else's.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/launch/process_launcher.h"
#include "probe_record.h"
#include "test_files.h"
#include "test_processes.h"

extern char** environ;

using quorvenex::StartOptions;
using quorvenex::StartResult;
using namespace quorvenex::testing;
namespace process_launcher = quorvenex::process_launcher;

namespace {

const QString kProbe = QStringLiteral(QUORVENEX_PROBE);

// The state letter of /proc/<pid>/stat ('Z' for a zombie), or 0 when there is no such
// process.
char ProcessState(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = file.readAll();
  const qsizetype close = stat.lastIndexOf(')');
  return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : 0;
}

// Whether every one of `pids` has ended and been reaped: a child of ours that ended stays
// in /proc, as a zombie, until it is reaped.
bool AllReaped(const QList<qint64>& pids) {
  for (const qint64 pid : pids) {
    if (ProcessState(pid) != 0) return false;
  }
  return true;
}

// Starts the probe with `arguments` and returns the new child's process id: 0 when it has
// already ended and been reaped, -1 when it did not start.
qint64 StartProbe(const QStringList& arguments) {
  const QMap<qint64, char> before = ChildProcesses();
  const StartResult result = process_launcher::Start(StartOptions(QStringList{kProbe} + arguments));
  if (result.started != 1) {
    qWarning("%s", qPrintable(result.failures.join(QLatin1Char('\n'))));
    return -1;
  }
  for (const qint64 pid : ChildProcesses().keys()) {
    if (!before.contains(pid)) return pid;
  }
  return 0;
}

}  // namespace

class ProcessLauncherTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void childGetsArgumentsAndAFreshStart_data();
  void childGetsArgumentsAndAFreshStart();
  void returnsWhileTheProgramRuns();
  void failures_data();
  void failures();
  void eachStartReapsThoseEnded();
  void reapsEndedChildren();
  void leavesOtherChildrenAlone();

 private:
  QString At(QString text) const {
    return text.replace(QLatin1Char('@'), dir_->path()).replace(QStringLiteral("$PROBE"), kProbe);
  }

  std::unique_ptr<QTemporaryDir> dir_;
  int record_count_ = 0;
  QList<int> extra_fds_;
  sigset_t saved_mask_{};
  struct sigaction saved_usr2_ {};
};

void ProcessLauncherTest::initTestCase() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QDir root(dir_->path());
  QVERIFY(root.mkpath(QStringLiteral("dir with spaces")));
  QVERIFY(root.mkpath(QStringLiteral("folder")));
  QVERIFY(root.mkpath(QStringLiteral("out")));
  QVERIFY(QFile::link(kProbe, At(QStringLiteral("@/dir with spaces/rec"))));
  QVERIFY(WriteFile(At(QStringLiteral("@/noexec.sh")), "#!/bin/sh\nexit 0\n", kPlainFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/nointerp.sh")), "echo hello\n", kExecutableFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/garbage")),
                    QByteArray("\x00\xff\x13\x37garbage\x01\x02", 13), kExecutableFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/badinterp.sh")), "#!/nonexistent/sh\nexit 0\n",
                    kExecutableFile));

  // Descriptors without close-on-exec, low and high, that no child may inherit.
  int pipe_fds[2];
  QCOMPARE(::pipe(pipe_fds), 0);
  extra_fds_ << pipe_fds[0] << pipe_fds[1];
  const int null_fd = ::open("/dev/null", O_RDONLY);
  QVERIFY(null_fd >= 0);
  extra_fds_ << null_fd;
  QCOMPARE(::dup2(null_fd, 77), 77);
  extra_fds_ << 77;

  // A blocked and an ignored signal, which children must not inherit.
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  QCOMPARE(::sigprocmask(SIG_BLOCK, &block, &saved_mask_), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  QCOMPARE(::sigaction(SIGUSR2, &ignore, &saved_usr2_), 0);
}

void ProcessLauncherTest::cleanupTestCase() {
  for (const int fd : extra_fds_) ::close(fd);
  ::sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
  ::sigaction(SIGUSR2, &saved_usr2_, nullptr);
}

void ProcessLauncherTest::childGetsArgumentsAndAFreshStart_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QStringList>("argv");

  QTest::newRow("plain path") << "$PROBE alpha beta" << QStringList{"$PROBE", "alpha", "beta"};
  QTest::newRow("path with spaces") << "@/dir with spaces/rec one 'two three'"
                                    << QStringList{"@/dir with spaces/rec", "one", "two three"};
  QTest::newRow("path with spaces alone")
      << "@/dir with spaces/rec" << QStringList{"@/dir with spaces/rec"};
  QTest::newRow("quoted program and arguments")
      << "\"@/dir with spaces/rec\" \"a b\" c\\ d '' \"$x\""
      << QStringList{"@/dir with spaces/rec", "a b", "c d", "", "$x"};
}

void ProcessLauncherTest::childGetsArgumentsAndAFreshStart() {
  QFETCH(QString, command);
  QFETCH(QStringList, argv);

  const QString out = At(QStringLiteral("@/out/record%1").arg(++record_count_));
  qputenv("QUORVENEX_PROBE_RECORD", out.toLocal8Bit());
  const StartResult result = process_launcher::StartCommandLine(At(command), nullptr);
  qunsetenv("QUORVENEX_PROBE_RECORD");
  QCOMPARE(result.failures, QStringList());
  QCOMPARE(result.started, 1);
  QVERIFY(WaitForFile(out));

  const ProbeRecord record = ReadProbeRecord(out);
  QVERIFY(record.read);
  QStringList expected;
  for (const QString& argument : argv) expected.append(At(argument));
  QCOMPARE(record.argv, expected);
  // A session of its own, led by the child.
  QCOMPARE(record.fields.value(QStringLiteral("sid")), record.fields.value(QStringLiteral("pid")));
  QVERIFY(record.fields.value(QStringLiteral("sid")) != QString::number(::getsid(0)));
  QCOMPARE(record.fields.value(QStringLiteral("fds")), QStringLiteral("0,1,2"));
  QCOMPARE(record.fields.value(QStringLiteral("sigblk")), QStringLiteral("0000000000000000"));
  // glibc's posix_spawn leaves the two signals it reserves for itself (32 and 33, below
  // SIGRTMIN) ignored; no program can use those. Every other signal is at its default.
  bool hex = false;
  const quint64 ignored = record.fields.value(QStringLiteral("sigign")).toULongLong(&hex, 16);
  QVERIFY(hex);
  const quint64 reserved = (quint64{1} << (32 - 1)) | (quint64{1} << (33 - 1));
  QCOMPARE(ignored & ~reserved, quint64{0});
}

void ProcessLauncherTest::returnsWhileTheProgramRuns() {
  QElapsedTimer timer;
  timer.start();
  const qint64 pid = StartProbe({QStringLiteral("sleep"), QStringLiteral("30000")});
  QVERIFY(pid > 0);
  QVERIFY(timer.elapsed() < 5000);
  const char state = ProcessState(pid);
  QVERIFY2(state != 0 && state != 'Z', QByteArray(1, state).constData());

  QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  QTRY_VERIFY_WITH_TIMEOUT(AllReaped({pid}), 10000);
}

void ProcessLauncherTest::failures_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("reason");

  const QString missing = QString::fromLocal8Bit(strerror(ENOENT));
  QTest::newRow("missing file") << "@/missing" << missing;
  QTest::newRow("missing file with arguments") << "@/missing --flag" << missing;
  QTest::newRow("missing folder") << "@/nofolder/prog" << missing;
  QTest::newRow("missing interpreter") << "@/badinterp.sh" << missing;
  QTest::newRow("folder") << "@/folder" << QString::fromLocal8Bit(strerror(EISDIR));
  QTest::newRow("quoted folder with arguments")
      << "\"@/dir with spaces\" -x" << QString::fromLocal8Bit(strerror(EISDIR));
  QTest::newRow("no execute permission")
      << "@/noexec.sh" << QString::fromLocal8Bit(strerror(EACCES));
  QTest::newRow("script without interpreter line")
      << "@/nointerp.sh" << QString::fromLocal8Bit(strerror(ENOEXEC));
  QTest::newRow("garbage bytes") << "@/garbage" << QString::fromLocal8Bit(strerror(ENOEXEC));
  QTest::newRow("bare word nowhere in PATH") << "quorvenex-no-such-program x"
                                             << "no such program in PATH";
  QTest::newRow("empty text") << ""
                              << "names no program";
  QTest::newRow("blank text") << "  \t "
                              << "names no program";
  QTest::newRow("empty quoted program") << "\"\" x"
                                        << "names no program";
}

void ProcessLauncherTest::failures() {
  QFETCH(QString, command);
  QFETCH(QString, reason);

  const StartResult result = process_launcher::StartCommandLine(At(command), nullptr);
  QCOMPARE(result.started, 0);
  QCOMPARE(result.failures.size(), 1);
  QVERIFY2(result.failures[0].contains(reason), qPrintable(result.failures[0]));
}

void ProcessLauncherTest::eachStartReapsThoseEnded() {
  // Without the event loop running, as in command-line mode. The first program ends when
  // told to, so that it has surely ended, unreaped, before the second start.
  const QString go = At(QStringLiteral("@/out/go"));
  const qint64 first = StartProbe({QStringLiteral("wait-for"), go});
  QVERIFY(first > 0);
  QFile marker(go);
  QVERIFY(marker.open(QIODevice::WriteOnly));
  marker.close();
  QElapsedTimer timer;
  timer.start();
  while (ProcessState(first) != 'Z' && timer.elapsed() < 10000) ::usleep(1000);
  QCOMPARE(ProcessState(first), 'Z');

  const qint64 second = StartProbe({QStringLiteral("exit"), QStringLiteral("0")});
  QVERIFY(second >= 0);
  QCOMPARE(ProcessState(first), char(0));
  QTRY_VERIFY_WITH_TIMEOUT(AllReaped({second}), 10000);
}

void ProcessLauncherTest::reapsEndedChildren() {
  // Short programs, most of which end while later ones are being started and the rest
  // after, while the event loop runs.
  QList<qint64> pids;
  for (int i = 0; i < 50; ++i) {
    const qint64 pid = StartProbe({QStringLiteral("sleep"), QString::number(i % 5 * 50)});
    QVERIFY(pid >= 0);
    pids.append(pid);
  }
  QTRY_VERIFY_WITH_TIMEOUT(AllReaped(pids), 10000);
}

void ProcessLauncherTest::leavesOtherChildrenAlone() {
  // A child started behind the launcher's back ends first, so it is the first ended child
  // the system reports.
  QByteArray probe = QFile::encodeName(kProbe);
  QByteArray mode = "exit";
  QByteArray code = "7";
  char* argv[] = {probe.data(), mode.data(), code.data(), nullptr};
  pid_t foreign = 0;
  QCOMPARE(::posix_spawn(&foreign, probe.constData(), nullptr, nullptr, argv, environ), 0);
  QTRY_COMPARE_WITH_TIMEOUT(ProcessState(foreign), 'Z', 10000);

  QList<qint64> pids;
  for (int i = 0; i < 20; ++i) {
    const qint64 pid = StartProbe({QStringLiteral("sleep"), QString::number(i * 5)});
    QVERIFY(pid >= 0);
    pids.append(pid);
  }
  QTRY_VERIFY_WITH_TIMEOUT(AllReaped(pids), 10000);

  // Its status is still there for its owner.
  QCOMPARE(ProcessState(foreign), 'Z');
  int status = 0;
  QCOMPARE(::waitpid(foreign, &status, WNOHANG), foreign);
  QVERIFY(WIFEXITED(status));
  QCOMPARE(WEXITSTATUS(status), 7);
}

QTEST_GUILESS_MAIN(ProcessLauncherTest)
#include "process_launcher_test.moc"
