/*
 * Runs RunCommandLine inside the test process, on settings held by a MemoryStore and with
 * FakeDesktopServices in place of real program starts. Each test first seeds the store, then
 * arranges any failure through the store's fs or the services' failing set, and makes a single
 * call. What the call did is read back from three places: the returned outcome, the started
 * programs and messages in the services, and the commits and bytes in the store.
 */
#include <QFile>
#include <QTest>

#include <cerrno>

#include "app/command_line_mode.h"
#include "fake_desktop_services.h"
#include "memory_store.h"

using namespace quorvenex;
using quorvenex::testing::FakeDesktopServices;
using quorvenex::testing::MemoryStore;

class CommandLineModeTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void exitStatus_data();
  void exitStatus();
  void rewritesSettingsOnTheWayOut();
  void unreadableStoreIsRefused();
};

namespace {

// Batches "Work" (two items, the second failing when asked) and "\"Quoted\"", and a section
// "Loose" that no row names; no "MinRun", which the shutdown fills in.
void SeedStore(MemoryStore& store) {
  const QString program = QStringLiteral("Program");
  store.Seed(program, QStringLiteral("NumBatches"), QStringLiteral("2"));
  store.Seed(program, QStringLiteral("Batch1"), QStringLiteral("Work"));
  store.Seed(program, QStringLiteral("Batch2"), QStringLiteral("\"Quoted\""));
  store.Seed(QStringLiteral("Work"), QStringLiteral("NumItems"), QStringLiteral("2"));
  store.Seed(QStringLiteral("Work"), QStringLiteral("Item1"), QStringLiteral("/bin/a"));
  store.Seed(QStringLiteral("Work"), QStringLiteral("Item2"), QStringLiteral("/bin/b"));
  store.Seed(QStringLiteral("\"Quoted\""), QStringLiteral("NumItems"), QStringLiteral("1"));
  store.Seed(QStringLiteral("\"Quoted\""), QStringLiteral("Item1"), QStringLiteral("/bin/q"));
  // NumBatches is 2 and neither Batch1 nor Batch2 says "Loose", so this section can be reached by
  // its own name but not through the list.
  store.Seed(QStringLiteral("Loose"), QStringLiteral("NumItems"), QStringLiteral("1"));
  store.Seed(QStringLiteral("Loose"), QStringLiteral("Item1"), QStringLiteral("/bin/l"));
}

}  // namespace

void CommandLineModeTest::exitStatus_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("failB");
  QTest::addColumn<bool>("failCommit");
  QTest::addColumn<int>("status");
  QTest::addColumn<QStringList>("started");

  QTest::newRow("all started") << "Work" << false << false << 0 << QStringList{"/bin/a", "/bin/b"};
  // Case is ignored both in the list and for the section: "wORK" gives status 0 and starts Work's
  // two items in order.
  QTest::newRow("case differs") << "wORK" << false << false << 0 << QStringList{"/bin/a", "/bin/b"};
  // The failing item is Work's last, so this row does not show whether items after a failure still
  // start.
  QTest::newRow("item failed") << "Work" << true << false << 1 << QStringList{"/bin/a"};
  QTest::newRow("no such batch") << "Nothing" << false << false << 2 << QStringList{};
  // A section without a row still runs, but the name is not in the list.
  QTest::newRow("section without row") << "Loose" << false << false << 2 << QStringList{"/bin/l"};
  QTest::newRow("quotes are part of the name")
      << "\"Quoted\"" << false << false << 0 << QStringList{"/bin/q"};
  QTest::newRow("quotes not removed") << "Quoted" << false << false << 2 << QStringList{};
  // "PROGRAM" matches the section [Program] when case is ignored, yet it has to count as an
  // unknown batch and start nothing.
  QTest::newRow("settings section is no batch")
      << "PROGRAM" << false << false << 2 << QStringList{};
  // A failed save does not hold back the programs: both are started, and the status is 3 instead
  // of 0.
  QTest::newRow("save failed") << "Work" << false << true << 3 << QStringList{"/bin/a", "/bin/b"};
}

void CommandLineModeTest::exitStatus() {
  QFETCH(QString, name);
  QFETCH(bool, failB);
  QFETCH(bool, failCommit);
  QFETCH(int, status);
  QFETCH(QStringList, started);

  MemoryStore memory;
  SeedStore(memory);
  // Set after the seeding, so that the error (EROFS, read-only file system) meets the run's own
  // commit.
  if (failCommit) memory.fs.FailChanges(EROFS);
  FakeDesktopServices services;
  if (failB) services.failing.insert(QStringLiteral("/bin/b"));

  const CommandLineOutcome outcome = RunCommandLine(memory.store, services, name);
  QCOMPARE(outcome.status, status);
  QCOMPARE(services.started, started);
  // Checks both directions: the diagnostic names the batch when the status is kExitNoSuchBatch,
  // and must not contain the name for any other status. "Loose" therefore needs the diagnostic
  // even though /bin/l was started.
  QCOMPARE(outcome.diagnostic.contains(name), status == kExitNoSuchBatch);
  // The seed lacks "MinRun", so there is something to save in every row, even "Nothing", which
  // starts no program.
  QCOMPARE(memory.Commits(), failCommit ? 0 : 1);
}

void CommandLineModeTest::rewritesSettingsOnTheWayOut() {
  MemoryStore memory;
  // Two batches are counted but only Batch1 is given; the run has to fill in the missing Batch2
  // and leave the count at 2.
  memory.Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"), QStringLiteral("2"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch1"), QStringLiteral("Work"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("MinRun"), QStringLiteral("1"));
  FakeDesktopServices services;
  RunCommandLine(memory.store, services, QStringLiteral("Work"));
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("Batch2")),
           u"Untitled Batch"_qs);
  // A "MinRun" that is already there keeps its value; only a missing one is filled in.
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("MinRun")), u"1"_qs);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("NumBatches")), u"2"_qs);
}

// A run on a settings file that cannot be read starts nothing, claims no missing batch,
// writes nothing, and fails with a notice naming the file and the reason.
void CommandLineModeTest::unreadableStoreIsRefused() {
  MemoryStore memory;
  SeedStore(memory);
  const QByteArray path = QFile::encodeName(memory.FilePath());
  // Copied before the run, for the byte-for-byte comparison at the end.
  const std::optional<QByteArray> before = memory.fs.FileBytes(path);
  QVERIFY(memory.fs.FailReads(path, EACCES));
  FakeDesktopServices services;

  const CommandLineOutcome outcome = RunCommandLine(memory.store, services, QStringLiteral("Work"));
  QCOMPARE(outcome.status, int(kExitUnreadable));
  // The failure is told through the services' message, not the diagnostic, which would otherwise
  // deny a batch that the seed does contain.
  QCOMPARE(outcome.diagnostic, QString());
  QVERIFY(services.started.isEmpty());
  // QCOMPARE leaves the test on a mismatch, so first() below is not reached with an empty list.
  QCOMPARE(services.messages.size(), 1);
  QCOMPARE(services.messages.first().text,
           u"The settings could not be read from "_qs + memory.FilePath() +
               u":  Permission denied.  The file is left as it is: nothing is written to it "
               u"while it cannot be read."_qs);
  // With "MinRun" missing, a run that could read these settings would commit once, so 0 shows that
  // the refusal also skips the filling in.
  QCOMPARE(memory.Commits(), 0);
  QCOMPARE(memory.fs.FileBytes(path), before);
}

QTEST_GUILESS_MAIN(CommandLineModeTest)
#include "command_line_mode_test.moc"
