// The signals that end a program, through TerminationSignals: the first of a kind arrives
// through the event loop, a second while it is handled ends the process; those of failed
// writes are ignored; destroying the handler gives back what was installed before.
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "platform/launch/termination_signals.h"
#include "test_files.h"

extern char** environ;

using quorvenex::TerminationSignals;
using namespace quorvenex::testing;

namespace {

const QByteArray kProbe = QByteArrayLiteral(QUORVENEX_PROBE);

// How the probe ended: the signal that killed it (0 when it exited) and what it printed.
struct Ending {
  int signal = -1;
  QByteArray out;
};

// Runs the probe's "raise-twice" mode for `signal_number`, its output going to `out`.
Ending RaiseTwice(int signal_number, const QString& out) {
  Ending ending;
  const QByteArray out_path = QFile::encodeName(out);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  QByteArray mode = "raise-twice";
  QByteArray number = QByteArray::number(signal_number);
  QByteArray program = kProbe;
  char* argv[] = {program.data(), mode.data(), number.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return ending;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  ending.out = ReadFile(out);
  return ending;
}

void OnUser(int) {}

}  // namespace

class TerminationSignalsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void secondSignalEndsTheProcess_data();
  void secondSignalEndsTheProcess();
  void destroyingRestoresTheEarlierHandling();
};

void TerminationSignalsTest::secondSignalEndsTheProcess_data() {
  QTest::addColumn<int>("signal_number");
  for (const int signal_number : TerminationSignals::kHandled) {
    QTest::newRow(sigabbrev_np(signal_number)) << signal_number;
  }
}

void TerminationSignalsTest::secondSignalEndsTheProcess() {
  QFETCH(int, signal_number);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const Ending ending = RaiseTwice(signal_number, dir.filePath(QStringLiteral("out")));
  QCOMPARE(ending.out, "received " + QByteArray::number(signal_number) + '\n');
  QCOMPARE(ending.signal, signal_number);
}

void TerminationSignalsTest::destroyingRestoresTheEarlierHandling() {
  struct sigaction mine {};
  mine.sa_handler = OnUser;
  sigemptyset(&mine.sa_mask);
  std::vector<int> kinds(std::begin(TerminationSignals::kHandled),
                         std::end(TerminationSignals::kHandled));
  kinds.insert(kinds.end(), std::begin(TerminationSignals::kIgnored),
               std::end(TerminationSignals::kIgnored));
  std::vector<struct sigaction> saved(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) QCOMPARE(::sigaction(kinds[i], &mine, &saved[i]), 0);
  {
    TerminationSignals termination;
    QVERIFY(termination.Installed());
    for (const int kind : kinds) {
      struct sigaction current {};
      QCOMPARE(::sigaction(kind, nullptr, &current), 0);
      QVERIFY2(current.sa_handler != OnUser, sigabbrev_np(kind));
    }
    // A write to a pipe nobody reads fails and leaves the process running.
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    ::close(ends[0]);
    errno = 0;
    QCOMPARE(::write(ends[1], "x", 1), ssize_t{-1});
    QCOMPARE(errno, EPIPE);
    ::close(ends[1]);
  }
  for (size_t i = 0; i < kinds.size(); ++i) {
    struct sigaction current {};
    QCOMPARE(::sigaction(kinds[i], &saved[i], &current), 0);
    QVERIFY(current.sa_handler == OnUser);
  }
}

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "termination_signals_test.moc"
