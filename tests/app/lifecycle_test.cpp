/*
 * Drives start-up, checkpoint and shutdown against a MemoryStore and a FakeDesktopServices, then
 * checks what was committed and which messages were shown. The usual path is: Seed puts keys into
 * the Program section, StartUp reads them into a StartupState, the test edits state.batch_list,
 * and ShutDown or SaveCheckpoint saves the result. Seeding does not count as a commit, so
 * Commits() counts the saves alone. A seed after StartUp can therefore stand for another process
 * changing the file. The fakes are locals of each test, so no state passes from one to the next.
 */
#include <QTest>

#include <QFile>

#include <cerrno>
#include <cstring>

#include "app/lifecycle.h"
#include "fake_desktop_services.h"
#include "memory_store.h"
#include "runner/batch_runner.h"

using namespace quorvenex;
using quorvenex::testing::FakeDesktopServices;
using quorvenex::testing::MemoryStore;

// Qt Test runs the private slots in the order declared and pairs a test with its rows by name:
// X_data() fills the table, and X() runs once for each row.
class LifecycleTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void restoresMinimizeOnRun_data();
  void restoresMinimizeOnRun();
  void firstStartOnEmptyStore();
  void shutdownRewritesWhatWasRead();
  void shutdownWritesOnlyWhatChanged();
  void failedCommitIsReported();
  void unreadableFileIsNeverWritten_data();
  void unreadableFileIsNeverWritten();
  void checkpointSavesEachChangeOnce_data();
  void checkpointSavesEachChangeOnce();
  void helpFileLiesNextToProgram();
};

// The stored text counts as a number, not as a string: "01" ticks the box just as "1" does.
// Anything other than the whole number 1 leaves it clear, so "1.0" and "2" do not count as true.
void LifecycleTest::restoresMinimizeOnRun_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<bool>("ticked");
  QTest::newRow("1") << "1" << true;
  QTest::newRow("01") << "01" << true;
  QTest::newRow("0") << "0" << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("not a whole number") << "1.0" << false;
  QTest::newRow("text") << "yes" << false;
  QTest::newRow("other number") << "2" << false;
}

void LifecycleTest::restoresMinimizeOnRun() {
  QFETCH(QString, stored);
  QFETCH(bool, ticked);
  MemoryStore memory;
  memory.Seed(QStringLiteral("Program"), QStringLiteral("MinRun"), stored);
  QCOMPARE(StartUp(memory.store).minimize_on_run, ticked);
}

// The value handed to ShutDown is the one StartUp returned, so the user changed nothing, yet one
// commit is expected: keys missing from a readable store are filled in with their defaults.
// Compare shutdownWritesOnlyWhatChanged, where the keys exist and nothing is written.
void LifecycleTest::firstStartOnEmptyStore() {
  MemoryStore memory;
  FakeDesktopServices services;
  const StartupState state = StartUp(memory.store);
  QVERIFY(!state.minimize_on_run);
  QVERIFY(state.batch_list.Rows().isEmpty());
  QCOMPARE(memory.Commits(), 0);  // nothing is written before shutdown

  QVERIFY(ShutDown(memory.store, services, state, state.minimize_on_run));
  QCOMPARE(memory.Commits(), 1);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("MinRun")), u"0"_qs);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("NumBatches")), u"0"_qs);
  QVERIFY(services.messages.isEmpty());
}

// NumBatches decides how many rows are read. With 3, Batch1 gives "Work", the missing Batch2 gives
// "Untitled Batch", Batch3 is there but empty and stays empty, and Batch4 is not read at all.
void LifecycleTest::shutdownRewritesWhatWasRead() {
  MemoryStore memory;
  FakeDesktopServices services;
  memory.Seed(QStringLiteral("Program"), QStringLiteral("MinRun"), QStringLiteral("1"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"), QStringLiteral("3"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch1"), QStringLiteral("Work"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch3"), QString());
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch4"), QStringLiteral("Old"));

  StartupState state = StartUp(memory.store);
  QCOMPARE(state.batch_list.Rows(), (QStringList{"Work", "Untitled Batch", ""}));
  // Rows count from 0, so this removes the empty third row, Batch3. Two rows remain, and the
  // default text shown for the missing Batch2 is now written out as its value.
  state.batch_list.Remove(2);
  QVERIFY(ShutDown(memory.store, services, state, true));

  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("MinRun")), u"1"_qs);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("NumBatches")), u"2"_qs);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("Batch2")),
           u"Untitled Batch"_qs);
  // Keys beyond the new count keep their old texts.
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("Batch3")), QString());
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("Batch4")), u"Old"_qs);
  QCOMPARE(memory.Commits(), 1);
}

// A shutdown that changed nothing writes nothing, so what another process changed since
// start-up stays; what was changed is written onto the list as it is then.
void LifecycleTest::shutdownWritesOnlyWhatChanged() {
  MemoryStore memory;
  FakeDesktopServices services;
  memory.Seed(QStringLiteral("Program"), QStringLiteral("MinRun"), QStringLiteral("1"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"), QStringLiteral("2"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch1"), QStringLiteral("Work"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch2"), QStringLiteral("Games"));
  StartupState state = StartUp(memory.store);
  // Another process renames Games and clears "Minimize on run".
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch2"), QStringLiteral("Play"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("MinRun"), QStringLiteral("0"));

  // True is what start-up read, so it is no change by the user, although the store now holds 0.
  // Writing it back would undo the other process's edit.
  QVERIFY(ShutDown(memory.store, services, state, true));
  QCOMPARE(memory.Commits(), 0);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("Batch2")), u"Play"_qs);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("MinRun")), u"0"_qs);

  // Only row 0 is edited, so Batch1 alone takes a new text. Batch2 must keep "Play" even though
  // this state still holds the "Games" read at start-up.
  state.batch_list.Replace(0, QStringLiteral("Job"));
  QVERIFY(ShutDown(memory.store, services, state, false));
  QCOMPARE(memory.Commits(), 1);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("Batch1")), u"Job"_qs);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("Batch2")), u"Play"_qs);
  QCOMPARE(memory.CommittedText(QStringLiteral("Program"), QStringLiteral("MinRun")), u"0"_qs);
}

// The fake file system refuses changes with EROFS while reads still work, so StartUp succeeds and
// only the commit fails. The message must name the file and give the system's text for that error.
void LifecycleTest::failedCommitIsReported() {
  MemoryStore memory;
  memory.fs.FailChanges(EROFS);
  FakeDesktopServices services;
  StartupState state = StartUp(memory.store);
  state.batch_list.Append(QStringLiteral("Work"));
  QVERIFY(!ShutDown(memory.store, services, state, false));
  QCOMPARE(services.messages.size(), 1);
  const QString text = services.messages.first().text;
  QVERIFY2(text.contains(memory.FilePath()), qPrintable(text));
  QVERIFY2(text.contains(u"Read-only file system"_qs), qPrintable(text));
  // The last commit of the process: nothing saves the changes later.
  QVERIFY2(text.endsWith(u"Your changes since the last save are lost."_qs), qPrintable(text));
  // There is nothing left to choose at this point, so the message offers OK alone.
  QCOMPARE(services.messages.first().buttons, MessageButtons::kOk);
}

// A settings file that cannot be read: start-up says why; the shutdown fills in none of the
// keys that only looked missing, so it commits nothing unless the user changed something, and
// then reports, truly, that those changes are lost. The file is never written over.
void LifecycleTest::unreadableFileIsNeverWritten_data() {
  // The error column is the errno that reading the file gives; the changed column says whether the
  // user adds a batch before the shutdown.
  QTest::addColumn<int>("error");
  QTest::addColumn<bool>("changed");
  QTest::newRow("no permission, nothing changed") << EACCES << false;
  QTest::newRow("read fails, nothing changed") << EIO << false;
  QTest::newRow("no permission, a batch added") << EACCES << true;
}

void LifecycleTest::unreadableFileIsNeverWritten() {
  QFETCH(int, error);
  QFETCH(bool, changed);
  MemoryStore memory;
  memory.Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"), QStringLiteral("1"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch1"), QStringLiteral("Work"));
  const QByteArray path = QFile::encodeName(memory.FilePath());
  // Taken before reads start to fail, for the comparison at the end that shows the file was left
  // byte for byte as it was.
  const std::optional<QByteArray> before = memory.fs.FileBytes(path);
  QVERIFY(memory.fs.FailReads(path, error));
  FakeDesktopServices services;

  StartupState state = StartUp(memory.store);
  QVERIFY(state.read_failure);
  QCOMPARE(state.read_failure->path, memory.FilePath());
  QCOMPARE(state.read_failure->reason, QString::fromLocal8Bit(std::strerror(error)));
  // The file does hold Batch1=Work, but a failed read must not pass for a list that was read.
  QVERIFY(state.batch_list.Base().rows.isEmpty());
  const QString notice = UnreadableStoreNotice(*state.read_failure);
  QVERIFY2(notice.contains(memory.FilePath()) && notice.contains(state.read_failure->reason),
           qPrintable(notice));

  if (changed) state.batch_list.Append(QStringLiteral("Evening"));
  // Success here means that nothing of the user's was lost, not that something was written: with
  // no change ShutDown returns true and shows no message, and with a batch added it returns false
  // and shows one.
  QCOMPARE(ShutDown(memory.store, services, state, false), !changed);
  QCOMPARE(services.messages.size(), changed ? 1 : 0);
  if (changed) {
    const QString text = services.messages.first().text;
    QVERIFY2(text.startsWith(u"The settings could not be saved to "_qs + memory.FilePath()) &&
                 text.endsWith(u"Your changes since the last save are lost."_qs),
             qPrintable(text));
  }
  QCOMPARE(memory.Commits(), 0);
  QCOMPARE(memory.fs.FileBytes(path), before);
}

// A checkpoint saves while the window stays; what it saved, or staged when its commit failed,
// is never replayed again by the next save.
void LifecycleTest::checkpointSavesEachChangeOnce_data() {
  // An error of 0 means that the checkpoint's commit goes through, giving one commit; EROFS makes
  // it fail, giving none.
  QTest::addColumn<int>("checkpointError");
  QTest::addColumn<int>("commitsAfterCheckpoint");
  QTest::newRow("checkpoint saved") << 0 << 1;
  QTest::newRow("checkpoint failed") << EROFS << 0;
}

// The list goes from Work to Job and Untitled Batch, and Evening is added after the checkpoint,
// which makes three rows. If the final save replayed the earlier Append, a second Untitled Batch
// would appear and NumBatches would be 4. Both rows of the table must end in the same section.
void LifecycleTest::checkpointSavesEachChangeOnce() {
  QFETCH(int, checkpointError);
  QFETCH(int, commitsAfterCheckpoint);
  MemoryStore memory;
  FakeDesktopServices services;
  memory.Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"), QStringLiteral("1"));
  memory.Seed(QStringLiteral("Program"), QStringLiteral("Batch1"), QStringLiteral("Work"));
  StartupState state = StartUp(memory.store);
  state.batch_list.Append(QStringLiteral("Untitled Batch"));
  state.batch_list.Replace(0, QStringLiteral("Job"));

  memory.fs.FailChanges(checkpointError);
  QCOMPARE(SaveCheckpoint(memory.store, services, state, true), checkpointError == 0);
  // Changes are allowed again, so that the shutdown can commit what the failed checkpoint left
  // staged together with what is added later.
  memory.fs.FailChanges(0);
  QCOMPARE(memory.Commits(), commitsAfterCheckpoint);
  if (checkpointError != 0) {
    // Unlike the shutdown's message, this one promises that the changes are kept, since a later
    // save can still write them.
    QCOMPARE(services.messages.size(), 1);
    QVERIFY2(services.messages.first().text.contains(u"are kept and saved again"_qs),
             qPrintable(services.messages.first().text));
  }

  state.batch_list.Append(QStringLiteral("Evening"));
  QVERIFY(ShutDown(memory.store, services, state, true));
  // The order counts too: the seeded keys NumBatches and Batch1 keep their places, and keys that
  // are new to the section follow in the order they were added.
  QCOMPARE(memory.CommittedSection(QStringLiteral("Program")),
           QStringList({u"NumBatches=3"_qs, u"Batch1=Job"_qs, u"MinRun=1"_qs,
                        u"Batch2=Untitled Batch"_qs, u"Batch3=Evening"_qs}));
}

// The test creates no such folder or help file, so the expected path is the one beside the
// program, with the space in the folder's name kept as it is.
void LifecycleTest::helpFileLiesNextToProgram() {
  FakeDesktopServices services;
  services.program_directory = QStringLiteral("/opt/my tools");
  QCOMPARE(HelpFilePath(services), u"/opt/my tools/Quorvenex.hlp"_qs);
}

QTEST_GUILESS_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
