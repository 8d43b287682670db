// Processes killed with SIGKILL in the middle of commits: the file holds one whole committed
// state afterwards, stale temporary files are cleared, and a dead lock holder blocks no one.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <signal.h>

#include "store/batch_store.h"
#include "store/file_settings_store.h"
#include "store/ini_format.h"
#include "store_test_folder.h"
#include "test_processes.h"

using quorvenex::CommitResult;
using quorvenex::FileSettingsStore;
using namespace quorvenex::testing;

namespace {

const QString kHelper = QStringLiteral(QUORVENEX_STORE_HELPER);

// What a killed "generations" helper had announced.
struct Announced {
  qint64 started = 0;
  qint64 committed = 0;
};

void ReadAnnouncements(const QByteArray& output, Announced& announced) {
  for (const QByteArray& line : output.split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 2) continue;
    if (words[0] == "started") announced.started = words[1].toLongLong();
    if (words[0] == "committed") announced.committed = words[1].toLongLong();
  }
}

quint32 Seed() {
  bool given = false;
  quint32 seed = qEnvironmentVariable("QUORVENEX_KILL_SEED").toUInt(&given);
  if (!given) seed = QRandomGenerator::system()->generate();
  qInfo("kill seed %u (set QUORVENEX_KILL_SEED to repeat)", seed);
  return seed;
}

// Waits until the process has printed a line starting with `text`; false on timeout or exit.
bool WaitForLine(QProcess& process, const QByteArray& text, QByteArray& output) {
  if (!process.waitForStarted()) return false;
  QElapsedTimer timer;
  timer.start();
  while (!output.startsWith(text) && !output.contains('\n' + text)) {
    if (timer.elapsed() > 20000 || process.state() != QProcess::Running) return false;
    process.waitForReadyRead(1000);
    output += process.readAllStandardOutput();
  }
  return true;
}

}  // namespace

class KillTest : public QObject, private StoreTestFolder {
  Q_OBJECT

 private:
  QStringList Temporaries() const {
    return QDir(Folder()).entryList({QStringLiteral("settings.ini.tmp-*")},
                                    QDir::Files | QDir::Hidden);
  }

  // Runs the helper with `commands`, kills it at a random moment up to `max_delay_us` after its
  // first "started", and adds what it announced to `announced`. Fails the test when the helper
  // did not get that far or ended by itself.
  void RunUntilKilled(const QStringList& commands, QRandomGenerator& random, int max_delay_us,
                      Announced& announced) const {
    QProcess helper;
    helper.start(kHelper, QStringList{Home(), kApp} + commands);
    QByteArray output;
    QVERIFY2(WaitForLine(helper, "started", output), helper.readAllStandardError().constData());
    QThread::usleep(random.bounded(max_delay_us));
    helper.kill();
    QVERIFY(helper.waitForFinished(10000));
    output += helper.readAllStandardOutput();
    QVERIFY2(helper.exitStatus() == QProcess::CrashExit, helper.readAllStandardError().constData());
    ReadAnnouncements(output, announced);
  }

  // Starts a helper whose commit stops for good with the lock held, and waits until it has.
  // It runs in a process group of its own, as a process the test stops must: when a group
  // with a stopped member is orphaned (ctest started in the background by a shell that has
  // ended), the kernel sends every member SIGHUP on any member's exit, which would end the
  // holder, and the other tests of the run with it.
  void StartStalledCommit(QProcess& holder) const {
    EndWithTest(holder, true);
    holder.start(kHelper,
                 {Home(), kApp, QStringLiteral("set"), QStringLiteral("Dead"),
                  QStringLiteral("Key"), QStringLiteral("never"), QStringLiteral("stall-commit")});
    QByteArray output;
    QVERIFY2(WaitForLine(holder, "stalled", output), holder.readAllStandardError().constData());
  }

  // The file holds `sections` x `keys` entries, all of one generation, which it returns (0
  // when there is no file).
  qint64 WholeGeneration(int sections, int keys) const {
    QFile file(FilePath());
    if (!file.exists()) return 0;
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    const quorvenex::ini_format::ParseResult parsed = quorvenex::ini_format::Parse(bytes);
    const auto& parts = parsed.document.Sections();
    if (!parsed.valid_encoding || parts.size() != static_cast<size_t>(sections)) return -1;
    const QString value = parts[0].entries.value(0).value;
    FileSettingsStore fresh(Home());
    for (int s = 1; s <= sections; ++s) {
      const auto& part = parts[static_cast<size_t>(s - 1)];
      if (part.name != QStringLiteral("Part%1").arg(s) || part.entries.size() != keys) return -1;
      for (int k = 1; k <= keys; ++k) {
        const QString key = QStringLiteral("Item%1").arg(k);
        const auto& entry = part.entries[k - 1];
        if (entry.key != key || entry.value != value) return -1;
        if (fresh.ReadValue(kApp, part.name, key, {}) != value) return -1;
      }
    }
    bool number = false;
    const qint64 generation = value.toLongLong(&number);
    return number && generation > 0 ? generation : -1;
  }

 private Q_SLOTS:
  void init() { QVERIFY(MakeTemporaryFolder()); }

  // A helper commits ever new generations of a large store and is killed at random moments;
  // a new helper carries on after each kill.
  void killedCommitsLeaveOneWholeState() {
    constexpr int kSections = 5;
    constexpr int kKeys = 1000;
    constexpr int kKills = 60;
    constexpr int kMaxDelayUs = 25000;
    QRandomGenerator random(Seed());

    Announced announced;
    qint64 last_found = 0;
    int torn = 0;  // kills that left a temporary file behind
    QString stale;
    QElapsedTimer timer;
    timer.start();
    for (int kill = 1; kill <= kKills; ++kill) {
      const Announced before = announced;
      RunUntilKilled({QStringLiteral("generations"), QString::number(announced.started + 1),
                      QString::number(kSections), QString::number(kKeys)},
                     random, kMaxDelayUs, announced);
      if (QTest::currentTestFailed()) return;

      // Generations are announced in order, across helpers: the file holds the last one
      // committed, or one started after it whose commit got as far as the rename.
      const qint64 found = WholeGeneration(kSections, kKeys);
      QVERIFY2(found >= 0, qPrintable(QStringLiteral("torn file after kill %1").arg(kill)));
      QVERIFY2(found >= announced.committed && found <= announced.started && found >= last_found,
               qPrintable(QStringLiteral("kill %1: generation %2, before %3, announced %4 "
                                         "committed and %5 started")
                              .arg(kill)
                              .arg(found)
                              .arg(last_found)
                              .arg(announced.committed)
                              .arg(announced.started)));
      last_found = found;

      const QStringList temporaries = Temporaries();
      QVERIFY2(temporaries.size() <= 1, qPrintable(temporaries.join(u' ')));
      // A helper that completed a commit removed what the one before it left.
      if (announced.committed > before.committed && !stale.isEmpty()) {
        QVERIFY(!temporaries.contains(stale));
      }
      stale = temporaries.value(0);
      if (!stale.isEmpty()) ++torn;
    }
    qInfo(
        "%d kills, %d of them leaving a temporary file, in %lld ms; generations %lld started, %lld "
        "committed",
        kKills, torn, static_cast<long long>(timer.elapsed()),
        static_cast<long long>(announced.started), static_cast<long long>(announced.committed));
    QVERIFY(announced.committed > 0);

    // One more commit clears the last leftover.
    FileSettingsStore store(Home());
    const QString next = QString::number(announced.started + 1);
    for (int s = 1; s <= kSections; ++s) {
      for (int k = 1; k <= kKeys; ++k) {
        store.WriteValue(kApp, QStringLiteral("Part%1").arg(s), QStringLiteral("Item%1").arg(k),
                         next);
      }
    }
    const CommitResult result = store.Commit();
    QVERIFY2(result.ok, qPrintable(result.Message(false)));
    QCOMPARE(WholeGeneration(kSections, kKeys), announced.started + 1);
    QCOMPARE(FolderEntries(), QStringList({"settings.ini", "settings.ini.lock"}));
  }

  // A process killed while it holds the lock in the middle of a commit: the commit waiting
  // for the lock goes on, and removes the temporary file the dead one left.
  void killedLockHolderDoesNotBlock() {
    QProcess holder;
    StartStalledCommit(holder);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(Temporaries().size(), 1);

    QProcess waiter;
    waiter.start(kHelper,
                 {Home(), kApp, QStringLiteral("set"), QStringLiteral("Live"),
                  QStringLiteral("Key"), QStringLiteral("saved"), QStringLiteral("commit")});
    QVERIFY(waiter.waitForStarted());
    QVERIFY2(!waiter.waitForFinished(500), "a commit went on while another held the lock");

    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(waiter.waitForFinished(10000));
    QVERIFY2(waiter.exitStatus() == QProcess::NormalExit && waiter.exitCode() == 0,
             waiter.readAllStandardError().constData());

    FileSettingsStore fresh(Home());
    QCOMPARE(fresh.ReadValue(kApp, QStringLiteral("Live"), QStringLiteral("Key"), {}),
             QStringLiteral("saved"));
    QCOMPARE(fresh.ReadValue(kApp, QStringLiteral("Dead"), QStringLiteral("Key"),
                             QStringLiteral("absent")),
             QStringLiteral("absent"));
    QCOMPARE(FolderEntries(), QStringList({"settings.ini", "settings.ini.lock"}));
  }

  // Helpers appending batches to the list as windows do, killed at random moments: the list
  // holds every batch committed, in order, once, and nothing torn.
  void killedListCommitsKeepAWholeList() {
    constexpr int kKills = 30;
    QRandomGenerator random(Seed());
    Announced announced;
    for (int kill = 1; kill <= kKills; ++kill) {
      RunUntilKilled({QStringLiteral("list-generations"), QString::number(announced.started + 1)},
                     random, 8000, announced);
      if (QTest::currentTestFailed()) return;

      FileSettingsStore fresh(Home());
      const QStringList names = quorvenex::batch_store::ReadBatchList(fresh).rows;
      QVERIFY2(names.size() >= announced.committed && names.size() <= announced.started,
               qPrintable(QStringLiteral("kill %1: %2 batches, %3 committed, %4 started")
                              .arg(kill)
                              .arg(names.size())
                              .arg(announced.committed)
                              .arg(announced.started)));
      for (qsizetype n = 0; n < names.size(); ++n) {
        QCOMPARE(names[n], QStringLiteral("Gen%1").arg(n + 1));
      }
      // A helper that started after a killed one carries on from the list as it is.
      announced.started = names.size();
    }
    QVERIFY(announced.committed > 0);
  }

  // A commit waits a few seconds at most for a lock that a stopped process holds, then fails
  // saying the file is locked and keeps its changes; once the lock is free it goes through.
  void stoppedLockHolderMakesCommitFailInTime() {
    QProcess holder;
    StartStalledCommit(holder);
    if (QTest::currentTestFailed()) return;
    QVERIFY(::kill(static_cast<pid_t>(holder.processId()), SIGSTOP) == 0);

    FileSettingsStore store(Home());
    store.WriteValue(kApp, QStringLiteral("Live"), QStringLiteral("Key"), QStringLiteral("saved"));
    QElapsedTimer timer;
    timer.start();
    const CommitResult failed = store.Commit();
    const qint64 waited = timer.elapsed();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.path, FilePath());
    QCOMPARE(failed.reason, QString::fromLatin1(FileSettingsStore::kLockedReason));
    QVERIFY2(failed.Message(false).contains(QStringLiteral("locked")),
             qPrintable(failed.Message(false)));
    QVERIFY2(waited >= FileSettingsStore::kLockWait.count() - 100 &&
                 waited < FileSettingsStore::kLockWait.count() + 3000,
             qPrintable(QStringLiteral("waited %1 ms").arg(waited)));
    QCOMPARE(store.ReadValue(kApp, QStringLiteral("Live"), QStringLiteral("Key"), {}),
             QStringLiteral("saved"));

    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    const CommitResult retried = store.Commit();
    QVERIFY2(retried.ok, qPrintable(retried.Message(false)));
    QCOMPARE(FileSettingsStore(Home()).ReadValue(kApp, QStringLiteral("Live"),
                                                 QStringLiteral("Key"), {}),
             QStringLiteral("saved"));
  }

  // Commits of a file that could not be read in full, killed at random moments: the copy kept
  // aside is whole, and there is one however many commits started.
  void killedCommitsOfAnUnreadableFileLeaveOneWholeCopy() {
    QVERIFY(QDir().mkpath(Folder()));
    QByteArray original = "[Part1]\n";
    for (int n = 0; original.size() < 4'000'000; ++n) {
      original += "Item" + QByteArray::number(n) + "=caf\xE9 " + QByteArray(40, 'x') + "\n";
    }
    {
      QFile file(FilePath());
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(original), original.size());
    }
    const auto copies = [this] {
      return QDir(Folder()).entryList({QStringLiteral("settings.ini.unreadable-*")},
                                      QDir::Files | QDir::Hidden);
    };
    QRandomGenerator random(Seed());
    Announced announced;
    for (int kill = 1; kill <= 20 && announced.committed == 0; ++kill) {
      RunUntilKilled({QStringLiteral("generations"), QStringLiteral("1"), QStringLiteral("1"),
                      QStringLiteral("1")},
                     random, 60000, announced);
      if (QTest::currentTestFailed()) return;
      QVERIFY2(copies().size() <= 1, qPrintable(copies().join(u' ')));
    }
    if (announced.committed == 0) {  // no kill came late enough: one more commit, not killed
      FileSettingsStore store(Home());
      store.WriteValue(kApp, QStringLiteral("Part1"), QStringLiteral("Item1"), QStringLiteral("1"));
      const CommitResult result = store.Commit();
      QVERIFY2(result.ok, qPrintable(result.Message(false)));
    }
    QCOMPARE(copies().size(), 1);
    QFile kept(Folder() + u'/' + copies().first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll() == original);
  }
};

QTEST_GUILESS_MAIN(KillTest)
#include "kill_test.moc"
