/*
 * Exercises the file-backed settings store on real files: the bytes it writes, how names and
 * values read back, how commits of several stores merge, and what is left after a commit fails. A
 * typical test stages changes, commits, and then reads through a new store or looks at the file
 * and folder, so that one store's memory cannot pass for stored data. A FaultyFileSystem handed to
 * the store injects errors and counts calls. Other writers are a second store in this process or
 * runs of a helper program. init() makes a new folder before each test and each data row.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "awkward_texts.h"
#include "faulty_file_system.h"
#include "store/batch_store.h"
#include "store/file_settings_store.h"
#include "store_test_folder.h"

using quorvenex::CommitResult;
using quorvenex::FileSettingsStore;
using namespace quorvenex::testing;
using Call = FaultyFileSystem::Call;

namespace {

// The expected text for an errno is the system's own wording, so the checks built on this require
// the store to pass that wording on unchanged.
QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a run of `name` read, as one text for QCOMPARE.
QString RunReadsText(quorvenex::SettingsStore& store, const QString& name) {
  // ReadForRun() fetches in one call what a run needs: the minimize setting, the batch list and
  // the items of the batch.
  const quorvenex::batch_store::RunReads reads = quorvenex::batch_store::ReadForRun(store, name);
  QStringList missing;
  for (const int n : reads.batch_list.missing) missing.append(QString::number(n));
  // Flags print as 0 or 1 and an absent issue as nothing. One comparison then covers all the
  // fields, and a mismatch shows both texts in full.
  return QStringLiteral("min=%1 stored=%2 count=%3 missing=%4 listed=%5 issue=%6 items=%7")
      .arg(reads.minimize_on_run)
      .arg(reads.minimize_on_run_stored)
      .arg(reads.batch_list.count_stored)
      .arg(missing.join(u','))
      .arg(reads.listed)
      .arg(reads.issue ? reads.issue->reason : QString())
      .arg(reads.items.join(u'|'));
}

// Gives 0 when the path cannot be examined, which equals none of the modes the tests expect. The
// mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID and
// sticky. Links are followed.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

}  // namespace

// QObject has to be the first base for moc. The folder helpers come in through a private second
// base, so they are usable in the tests without becoming part of the class's interface.
class FileSettingsStoreTest : public QObject, private StoreTestFolder {
  Q_OBJECT

 private:
  // Uses no injected file system, so its reads are not disturbed by faults still set for another
  // store and do not add to that store's call counts.
  std::unique_ptr<FileSettingsStore> Fresh() const {
    return std::make_unique<FileSettingsStore>(Home());
  }

  // Writes the bytes past the store, so a test can start from content with CRLF lines, comments,
  // duplicates or broken UTF-8. The file is truncated and filled in place, not renamed into place
  // as a commit does it.
  void PutFile(const QByteArray& bytes) const {
    QVERIFY(QDir().mkpath(Folder()));
    QFile file(FilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
  }

  // Waits for the helper to end, so whatever it committed is in the file when the test goes on. A
  // run of more than a minute, a crash or a nonzero exit code fails the check, the last two with
  // the helper's error output as the message. QUORVENEX_STORE_HELPER must expand to a string
  // literal, since QStringLiteral wraps it.
  static void RunHelper(const QStringList& args) {
    QProcess helper;
    helper.start(QStringLiteral(QUORVENEX_STORE_HELPER), args);
    QVERIFY(helper.waitForFinished(60000));
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
             helper.readAllStandardError().constData());
  }

 private Q_SLOTS:
  void init() { QVERIFY(MakeTemporaryFolder()); }

  // $XDG_CONFIG_HOME when absolute (the XDG rules ignore a relative one), else ~/.config,
  // the home folder from the password database when HOME is unset or empty.
  void settingsPath() {
    // With the base folder given, the path is that folder, then the app name as a folder, then
    // settings.ini.
    QCOMPARE(FileSettingsStore(QStringLiteral("/c")).SettingsPath(kApp),
             QStringLiteral("/c/Quorvenex/settings.ini"));
  }

  void awkwardTextReadsBack_data() {
    QTest::addColumn<QString>("text");
    for (const QString& text : quorvenex::testing::AwkwardTexts()) {
      // A row name is a C string, so a raw NUL would cut it short and control characters would
      // garble the log. Percent encoding avoids both, a line feed becoming %0A, and spaces are
      // left readable.
      QTest::newRow(qPrintable(QString::fromLatin1(text.toUtf8().toPercentEncoding(" ")))) << text;
    }
  }

  void awkwardTextReadsBack() {
    QFETCH(QString, text);
    {
      FileSettingsStore store(Home());
      // The text is tried as a section, as a key, as a value, and as key and value of one entry,
      // because what needs escaping differs by place: an equals sign matters in a key, a closing
      // bracket in a section name.
      store.WriteValue(kApp, text, QStringLiteral("key"), QStringLiteral("as section"));
      store.WriteValue(kApp, QStringLiteral("section"), text, QStringLiteral("as key"));
      store.WriteValue(kApp, QStringLiteral("section"), QStringLiteral("value"), text);
      store.WriteValue(kApp, QStringLiteral("all"), text, text);
      Commit(store);
    }
    auto fresh = Fresh();
    // This default is none of the awkward texts, so a lost entry cannot pass for a stored one, not
    // even for the empty text.
    const QString none = QStringLiteral("<default>");
    QCOMPARE(fresh->ReadValue(kApp, text, QStringLiteral("key"), none),
             QStringLiteral("as section"));
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("section"), text, none),
             QStringLiteral("as key"));
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("section"), QStringLiteral("value"), none),
             text);
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("all"), text, none), text);
  }

  void emptyValueIsNotDefault() {
    {
      FileSettingsStore store(Home());
      // A key stored with an empty value is present. The reads below give its empty text for
      // Item1, but the default for a key, a section or an app that was never stored.
      store.WriteValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"), QString());
      Commit(store);
    }
    auto fresh = Fresh();
    const QString dflt = QStringLiteral("0");
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"), dflt),
             QString());
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("Work"), QStringLiteral("Item2"), dflt), dflt);
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("Never"), QStringLiteral("Item1"), dflt), dflt);
    QCOMPARE(fresh->ReadValue(QStringLiteral("OtherApp"), QStringLiteral("Work"),
                              QStringLiteral("Item1"), dflt),
             dflt);
  }

  void namesIgnoreCaseAndKeepFirstSpelling() {
    {
      FileSettingsStore store(Home());
      store.WriteValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"), QStringLiteral("a"));
      // The non-ASCII letter checks that ignoring case is not limited to A to Z: the later write
      // to "äRGER" has to land in this section.
      store.WriteValue(kApp, QString::fromUtf8("Ärger"), QStringLiteral("K"), QStringLiteral("x"));
      Commit(store);
    }
    auto store = Fresh();
    // WORK and ITEM1 find the existing entry and change its value only. The next write adds item2,
    // a new key, so that key keeps the spelling it has there while its section keeps the old one.
    store->WriteValue(kApp, QStringLiteral("WORK"), QStringLiteral("ITEM1"), QStringLiteral("b"));
    store->WriteValue(kApp, QStringLiteral("wOrK"), QStringLiteral("item2"), QStringLiteral("c"));
    store->WriteValue(kApp, QString::fromUtf8("äRGER"), QStringLiteral("k"), QStringLiteral("y"));
    QCOMPARE(store->ReadValue(kApp, QStringLiteral("work"), QStringLiteral("iTeM1"), {}),
             QStringLiteral("b"));
    Commit(*store);
    // The bytes C3 84 are the letter Ä in UTF-8. The comparison also pins the layout: sections in
    // the order they first appeared, with one empty line between them.
    QCOMPARE(FileBytes(), QByteArray("[Work]\nItem1=b\nitem2=c\n\n[\xC3\x84rger]\nK=y\n"));
  }

  void handEditedDuplicatesMergeOnRewrite() {
    PutFile(
        "; written by hand\r\n[Work]\r\nItem1=a\r\n\r\n[Other]\r\nx=1\r\n[WORK]\r\nitem1=b\r\n"
        "# done\r\n");
    auto store = Fresh();
    // Of two entries for one key the later one counts, even though the second section line is
    // spelled differently.
    QCOMPARE(store->ReadValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"), {}),
             QStringLiteral("b"));
    store->WriteValue(kApp, QStringLiteral("work"), QStringLiteral("Item2"), QStringLiteral("c"));
    Commit(*store);
    // Both Work blocks have become one, at the place of the first. The comments and the CRLF line
    // ends are gone, since the file is written anew from its values.
    QCOMPARE(FileBytes(), QByteArray("[Work]\nItem1=b\nItem2=c\n\n[Other]\nx=1\n"));
  }

  void removeSection() {
    auto store = Fresh();
    // Removing what is not there returns false and stages nothing, so the commit after it does not
    // even create the folder.
    QVERIFY(!store->RemoveSection(kApp, QStringLiteral("Games")));
    Commit(*store);
    QVERIFY2(!QFileInfo::exists(Folder()), "a commit with nothing staged wrote");

    store->WriteValue(kApp, QStringLiteral("Games"), QStringLiteral("Item1"), QStringLiteral("g"));
    store->WriteValue(kApp, QStringLiteral("Play"), QStringLiteral("Item1"), QStringLiteral("p"));
    Commit(*store);
    auto other = Fresh();
    QVERIFY(other->RemoveSection(kApp, QStringLiteral("GAMES")));
    // The second call finds nothing, because a staged removal already counts in the view of the
    // store that staged it, before any commit.
    QVERIFY(!other->RemoveSection(kApp, QStringLiteral("games")));
    QCOMPARE(other->ReadValue(kApp, QStringLiteral("Games"), QStringLiteral("Item1"), {}),
             QString());
    Commit(*other);
    auto fresh = Fresh();
    // The default "gone" tells a removed key from one left behind with an empty value.
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("Games"), QStringLiteral("Item1"),
                              QStringLiteral("gone")),
             QStringLiteral("gone"));
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("Play"), QStringLiteral("Item1"), {}),
             QStringLiteral("p"));
  }

  void oneRewritePerCommit() {
    FaultyFileSystem fs;
    FileSettingsStore store(Home(), &fs);
    // A thousand staged writes must end in a single rename. If each write replaced the file, the
    // count below would be 1000.
    for (int n = 1; n <= 1000; ++n) {
      store.WriteValue(kApp, QStringLiteral("Big"), QStringLiteral("Item%1").arg(n),
                       QString::number(n));
    }
    Commit(store);
    QCOMPARE(fs.Calls(Call::kRename), 1);
    QCOMPARE(Fresh()->ReadValue(kApp, QStringLiteral("Big"), QStringLiteral("Item1000"), {}),
             QStringLiteral("1000"));

    // The file written is known as the store's own: reloading does not read it again.
    const QByteArray before = FileBytes();
    // From here on the reload, the read and the commit with nothing staged must not open any file,
    // the lock file included.
    const int opens = fs.Calls(Call::kOpen);
    store.Reload();
    store.ReadValue(kApp, QStringLiteral("Big"), QStringLiteral("Item1"), {});
    Commit(store);
    QCOMPARE(fs.Calls(Call::kOpen), opens);
    QCOMPARE(fs.Calls(Call::kRename), 1);
    QCOMPARE(FileBytes(), before);
  }

  void commitOfUnchangedValuesWritesNothing() {
    // Hand-written, with a comment a rewrite would drop.
    PutFile("; mine\n[Program]\nMinRun=1\nNumBatches=1\nBatch1=Work\n");
    FaultyFileSystem fs;
    FileSettingsStore store(Home(), &fs);
    // The key is spelled differently from the file's MinRun but carries the same value, so it is
    // no change. Neither are the two writes after it.
    store.WriteValue(kApp, kProgram, QStringLiteral("minrun"), QStringLiteral("1"));
    store.WriteValue(kApp, kProgram, QStringLiteral("NumBatches"), QStringLiteral("1"));
    store.WriteValue(kApp, kProgram, QStringLiteral("Batch1"), QStringLiteral("Work"));
    Commit(store);
    // Without a rename the file was not replaced, so the hand-written comment is still there.
    QCOMPARE(fs.Calls(Call::kRename), 0);
    QCOMPARE(FileBytes(), QByteArray("; mine\n[Program]\nMinRun=1\nNumBatches=1\nBatch1=Work\n"));

    // Another process changed a key since: the same staged value is a change again.
    store.WriteValue(kApp, kProgram, QStringLiteral("Batch1"), QStringLiteral("Work"));
    {
      FileSettingsStore other(Home());
      other.WriteValue(kApp, kProgram, QStringLiteral("Batch1"), QStringLiteral("Play"));
      Commit(other);
    }
    // The staged text is compared with the file as it is at commit time. That now says Play, so
    // Work is written.
    Commit(store);
    QCOMPARE(Fresh()->ReadValue(kApp, kProgram, QStringLiteral("Batch1"), {}),
             QStringLiteral("Work"));
  }

  // A change staged before an unchanged write still makes the commit write, also when the
  // file changed under the store in between; an unchanged edit after a changed one too.
  void changedWriteSurvivesLaterUnchangedOnes_data() {
    QTest::addColumn<bool>("other_process_commits");
    QTest::addColumn<bool>("as_edits");
    QTest::newRow("writes") << false << false;
    QTest::newRow("writes, file changed in between") << true << false;
    QTest::newRow("list edits") << false << true;
    QTest::newRow("list edits, file changed in between") << true << true;
  }

  void changedWriteSurvivesLaterUnchangedOnes() {
    QFETCH(bool, other_process_commits);
    QFETCH(bool, as_edits);
    // Only Item1 is going to change. MinRun, Batch1 and the counts are staged, if at all, with the
    // values they have here.
    PutFile(
        "[Program]\nMinRun=0\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=2\nItem1=/bin/a\n"
        "Item2=/bin/c\n");
    FaultyFileSystem fs;
    FileSettingsStore store(Home(), &fs);
    if (as_edits) {
      quorvenex::ListEdits items(quorvenex::batch_store::ReadBatchItems(store, u"Work"_qs));
      items.Replace(0, QStringLiteral("/bin/b"));  // the later keys are written unchanged
      quorvenex::batch_store::SaveBatchItems(store, u"Work"_qs, items);
      quorvenex::ListEdits unchanged(quorvenex::batch_store::ReadBatchList(store));
      quorvenex::batch_store::SaveBatchList(store, unchanged);
      // The file already stores MinRun=0, and that has to stay although true is passed: the check
      // further down expects 0.
      quorvenex::batch_store::FillMinimizeOnRun(store, true);
    } else {
      store.WriteValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"),
                       QStringLiteral("/bin/b"));
      store.WriteValue(kApp, kProgram, QStringLiteral("MinRun"), QStringLiteral("0"));
      store.WriteValue(kApp, kProgram, QStringLiteral("Batch1"), QStringLiteral("Work"));
    }
    // With this commit the file is newer than the one the staged values were first compared with,
    // so the store has to work out again what is a change.
    if (other_process_commits) {
      FileSettingsStore other(Home());
      other.WriteValue(kApp, QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("v"));
      Commit(other);
    }
    Commit(store);
    // One rename shows that the unchanged writes staged later did not cancel the need to write.
    QCOMPARE(fs.Calls(Call::kRename), 1);
    auto fresh = Fresh();
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"), {}),
             QStringLiteral("/bin/b"));
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("MinRun"), {}), QStringLiteral("0"));
    // The other store's key is expected only in the rows where it committed; there the merge has
    // to keep it.
    QCOMPARE(
        fresh->ReadValue(kApp, QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("-")),
        other_process_commits ? QStringLiteral("v") : QStringLiteral("-"));
  }

  void reloadSeesOtherProcess() {
    {
      FileSettingsStore store(Home());
      store.WriteValue(kApp, kProgram, QStringLiteral("NumBatches"), QStringLiteral("1"));
      store.WriteValue(kApp, kProgram, QStringLiteral("Shared"), QStringLiteral("old"));
      Commit(store);
    }
    FileSettingsStore store(Home());
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("NumBatches"), {}),
             QStringLiteral("1"));
    // Two changes are left uncommitted: Mine, which nobody else touches, and Shared, which the
    // helper is about to set to another value.
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("m"));
    store.WriteValue(kApp, kProgram, QStringLiteral("Shared"), QStringLiteral("mine"));

    // After the folder and the app come the commands in order: three sets, then a commit. When
    // this returns, the file differs from what the store has read.
    RunHelper({Home(), kApp, QStringLiteral("set"), kProgram, QStringLiteral("NumBatches"),
               QStringLiteral("2"), QStringLiteral("set"), kProgram, QStringLiteral("Shared"),
               QStringLiteral("theirs"), QStringLiteral("set"), QStringLiteral("Games"),
               QStringLiteral("Item1"), QStringLiteral("t"), QStringLiteral("commit")});

    store.Reload();
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("NumBatches"), {}),
             QStringLiteral("2"));
    QCOMPARE(store.ReadValue(kApp, QStringLiteral("Games"), QStringLiteral("Item1"), {}),
             QStringLiteral("t"));
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}), QStringLiteral("m"));
    // Staged values lie over the newly read file. NumBatches goes from 1 to 2, but Shared still
    // reads "mine" and not "theirs" until the change is committed.
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Shared"), {}), QStringLiteral("mine"));
  }

  void twoWritersKeepBothChanges() {
    FileSettingsStore first(Home());
    FileSettingsStore second(Home());
    // Both stores look at the file before either writes, so neither view holds the other's change.
    // If a commit wrote out its own view alone, the second one would lose MinRun.
    first.ReadValue(kApp, kProgram, QStringLiteral("MinRun"), {});
    second.ReadValue(kApp, kProgram, QStringLiteral("MinRun"), {});
    first.WriteValue(kApp, kProgram, QStringLiteral("MinRun"), QStringLiteral("1"));
    second.WriteValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"), QStringLiteral("w"));
    Commit(first);
    Commit(second);
    auto fresh = Fresh();
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("MinRun"), {}), QStringLiteral("1"));
    QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"), {}),
             QStringLiteral("w"));
    // The later commit also brought its own view up to date.
    QCOMPARE(second.ReadValue(kApp, kProgram, QStringLiteral("MinRun"), {}), QStringLiteral("1"));
  }

  void removedSectionStaysRemoved() {
    {
      FileSettingsStore store(Home());
      store.WriteValue(kApp, QStringLiteral("Work"), QStringLiteral("Item1"), QStringLiteral("a"));
      Commit(store);
    }
    FileSettingsStore remover(Home());
    // The removal and the write after it are staged in this order, and the order has to survive
    // the commit: applied the other way round, NumItems would be removed too.
    QVERIFY(remover.RemoveSection(kApp, QStringLiteral("Work")));
    remover.WriteValue(kApp, QStringLiteral("Work"), QStringLiteral("NumItems"),
                       QStringLiteral("0"));
    {
      FileSettingsStore other(Home());
      // This is staged after the removal but committed before it. The removal takes the section as
      // it stands when the remover commits, so Item2 goes as well, although the remover never saw
      // it.
      other.WriteValue(kApp, QStringLiteral("work"), QStringLiteral("Item2"), QStringLiteral("b"));
      other.WriteValue(kApp, QStringLiteral("Kept"), QStringLiteral("k"), QStringLiteral("v"));
      Commit(other);
    }
    Commit(remover);
    // Work now comes after Kept because it was removed and then created again. Kept itself came
    // from the other store and is carried over.
    QCOMPARE(FileBytes(), QByteArray("[Kept]\nk=v\n\n[Work]\nNumItems=0\n"));
  }

  // Writers at once, each in a section of its own and all in a shared one, one key per
  // commit; the even ones start with the shared section.
  void concurrentProcessesLoseNothing() {
    // Each process makes 100 commits in its own section and 100 in the shared one, which adds up
    // to 1200 commits on one file.
    constexpr int kWriters = 6;
    constexpr int kCommits = 100;
    const QString shared = QStringLiteral("Shared");
    std::vector<std::unique_ptr<QProcess>> writers;
    QElapsedTimer timer;
    timer.start();
    for (int w = 0; w < kWriters; ++w) {
      // A burst takes a section, a key prefix and a count, and numbers its keys from 1: writer 2
      // stores Key1 to Key100 in Writer2, and w2_1 to w2_100 in the shared section.
      const QStringList own{QStringLiteral("burst"), QStringLiteral("Writer%1").arg(w),
                            QStringLiteral("Key"), QString::number(kCommits)};
      const QStringList in_shared{QStringLiteral("burst"), shared, QStringLiteral("w%1_").arg(w),
                                  QString::number(kCommits)};
      writers.push_back(std::make_unique<QProcess>());
      writers.back()->start(
          QStringLiteral(QUORVENEX_STORE_HELPER),
          QStringList{Home(), kApp} + (w % 2 ? own + in_shared : in_shared + own));
    }
    // The waiting starts only after the last process was started. Waiting inside the first loop
    // would run the writers one after another and test no concurrency.
    for (auto& writer : writers) {
      QVERIFY(writer->waitForFinished(200000));
      QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
    }
    qInfo("%d writers, %d commits each, in %lld ms", kWriters, 2 * kCommits,
          static_cast<long long>(timer.elapsed()));
    auto fresh = Fresh();
    // Every key carries its own number as its value, so this finds a lost commit as well as a
    // value stored under the wrong key.
    for (int w = 0; w < kWriters; ++w) {
      for (int n = 1; n <= kCommits; ++n) {
        QCOMPARE(fresh->ReadValue(kApp, shared, QStringLiteral("w%1_%2").arg(w).arg(n), {}),
                 QString::number(n));
        QCOMPARE(fresh->ReadValue(kApp, QStringLiteral("Writer%1").arg(w),
                                  QStringLiteral("Key%1").arg(n), {}),
                 QString::number(n));
      }
    }
    // Not one of the many commits may leave a temporary file; the lock file is meant to stay.
    QCOMPARE(FolderEntries(), QStringList({"settings.ini", "settings.ini.lock"}));
  }

  // Processes at once that each append batches to the list and items to one batch, one of
  // each a commit, as windows and editors do: every row survives, once.
  void concurrentListEditsLoseNothing() {
    constexpr int kWriters = 6;
    constexpr int kCommits = 25;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.push_back(std::make_unique<QProcess>());
      // The prefix makes each row unique: W0-1 to W0-25 for the first process, up to W5-25 for the
      // last, 150 rows in all. The names and the items use the same texts.
      writers.back()->start(QStringLiteral(QUORVENEX_STORE_HELPER),
                            {Home(), kApp, QStringLiteral("list-burst"),
                             QStringLiteral("W%1-").arg(w), QString::number(kCommits)});
    }
    for (auto& writer : writers) {
      QVERIFY(writer->waitForFinished(200000));
      QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
    }
    auto fresh = Fresh();
    QStringList names = quorvenex::batch_store::ReadBatchList(*fresh).rows;
    QStringList items = quorvenex::batch_store::LoadBatchItems(*fresh, QStringLiteral("Shared"));
    QCOMPARE(names.size(), kWriters * kCommits);
    // How the rows of different processes interleave depends on timing, so both sides are sorted
    // before they are compared. A row stored twice would still show.
    names.sort();
    items.sort();
    QStringList expected;
    for (int w = 0; w < kWriters; ++w) {
      for (int n = 1; n <= kCommits; ++n) expected.append(QStringLiteral("W%1-%2").arg(w).arg(n));
    }
    expected.sort();
    QCOMPARE(names, expected);
    QCOMPARE(items, expected);
  }

  // A commit deletes what killed commits left, and only that.
  void staleTemporariesAreRemoved() {
    const QStringList stale{"settings.ini.tmp-4242-1z9q", "settings.ini.tmp-7-0"};
    // Each of these misses the pattern of a leftover in one point: another file's name, a further
    // ending, no number after "tmp-", or capital letters in the last part. They could be someone's
    // own files and have to stay.
    const QStringList others{"other.ini.tmp-4242-1z9q", "settings.ini.tmp-4242-1z9q.bak",
                             "settings.ini.tmp-mine", "settings.ini.tmp-12-AB"};
    QVERIFY(QDir().mkpath(Folder()));
    for (const QString& name : stale + others) {
      QFile file(Folder() + u'/' + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FileSettingsStore store(Home());
    store.WriteValue(kApp, kProgram, QStringLiteral("MinRun"), QStringLiteral("1"));
    Commit(store);
    QStringList expected = others + QStringList{"settings.ini", "settings.ini.lock"};
    // The added names have to be sorted in among the others, because the listing it is compared
    // with is ordered by name.
    expected.sort();
    QCOMPARE(FolderEntries(), expected);
  }

  // Every failure leaves the file as it was, cleans up, keeps the staged change for the next
  // commit and loses no other process's change.
  void failedCommitLeavesFileWhole_data() {
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("path_part");
    const auto row = [](const char* name, Call call, int error, const char* part) {
      QTest::newRow(name) << static_cast<int>(call) << error << QByteArray(part);
    };
    // The part ".tmp-" confines the fault to the temporary file, so opening, syncing or closing
    // other files still works. An empty part, as in the rename row, hits the first call of that
    // kind whatever its path.
    row("fsync fails", Call::kFsync, EIO, ".tmp-");
    row("read-only folder", Call::kOpen, EACCES, ".tmp-");
    row("read-only file system", Call::kOpen, EROFS, ".tmp-");
    row("disk full", Call::kWrite, ENOSPC, ".tmp-");
    row("close fails", Call::kClose, EIO, ".tmp-");
    row("rename refused", Call::kRename, EACCES, "");
    row("lock file refused", Call::kOpen, EACCES, ".lock");
    row("lock fails", Call::kFlock, ENOLCK, "");
    // This read happens only because another store has changed the file since the failing store
    // last saw it.
    row("changed file unreadable", Call::kRead, EIO, "");
  }

  void failedCommitLeavesFileWhole() {
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QByteArray, path_part);

    FaultyFileSystem fs;
    FileSettingsStore store(Home(), &fs);
    store.WriteValue(kApp, kProgram, QStringLiteral("Keep"), QStringLiteral("old"));
    Commit(store);
    {
      // Makes the file newer than what the first store knows, so its next commit has to read it
      // again and merge. The row with the failing read depends on that.
      FileSettingsStore other(Home());
      other.WriteValue(kApp, kProgram, QStringLiteral("Other"), QStringLiteral("b"));
      Commit(other);
    }
    const QByteArray before = FileBytes();
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("a"));

    // The fault is set after the first commits, so it meets only the commit under test, and it
    // fails a single call.
    fs.Fail(static_cast<Call>(call), error, path_part);
    const CommitResult failed = store.Commit();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.path, FilePath());
    QCOMPARE(failed.reason, Reason(error));
    QCOMPARE(FileBytes(), before);
    // Neither a temporary file nor anything else may be left beside the settings and the lock,
    // however far the commit got.
    QCOMPARE(FolderEntries(), QStringList({"settings.ini", "settings.ini.lock"}));
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}), QStringLiteral("a"));

    fs.ClearFaults();
    // Nothing is staged again here. The retry has to bring the change it kept, and the other
    // store's value must survive it.
    Commit(store);
    auto fresh = Fresh();
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("Keep"), {}), QStringLiteral("old"));
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("Other"), {}), QStringLiteral("b"));
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}), QStringLiteral("a"));
  }

  void readOnlyFolderRefusesCommit() {
    if (::geteuid() == 0) {
      QSKIP(
          "Running as root, which folder permissions do not stop; the injected EACCES and "
          "EROFS rows of failedCommitLeavesFileWhole cover this case.");
    }
    FileSettingsStore store(Home());
    store.WriteValue(kApp, kProgram, QStringLiteral("Keep"), QStringLiteral("old"));
    Commit(store);
    const QByteArray before = FileBytes();
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("a"));
    // Without write permission on the folder no temporary file can be created in it, while the
    // existing files can still be opened.
    QVERIFY(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner));
    const CommitResult failed = store.Commit();
    // The permission is given back before any check, because a failed check leaves the test at
    // once and the folder could then not be cleaned up.
    QVERIFY(
        QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!failed.ok);
    QCOMPARE(failed.path, FilePath());
    QCOMPARE(failed.reason, Reason(EACCES));
    QCOMPARE(FileBytes(), before);
    QCOMPARE(FolderEntries(), QStringList({"settings.ini", "settings.ini.lock"}));
    Commit(store);
    QCOMPARE(Fresh()->ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}), QStringLiteral("a"));
  }

  void folderThatCannotBeCreated() {
    QFile blocker(Home());  // a plain file where the config folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileSettingsStore store(Home());
    // Reading does not need the folder: a file that cannot be there simply gives the default.
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("NumBatches"), QStringLiteral("0")),
             QStringLiteral("0"));
    store.WriteValue(kApp, kProgram, QStringLiteral("NumBatches"), QStringLiteral("3"));
    const CommitResult failed = store.Commit();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.path, FilePath());
    // The system refuses to create a folder below a plain file with ENOTDIR, and that reason has
    // to reach the caller.
    QCOMPARE(failed.reason, Reason(ENOTDIR));
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("NumBatches"), {}),
             QStringLiteral("3"));

    // Once the plain file is out of the way, the same store can create the folders and commit the
    // change it still holds.
    QVERIFY(blocker.remove());
    Commit(store);
    QCOMPARE(Fresh()->ReadValue(kApp, kProgram, QStringLiteral("NumBatches"), {}),
             QStringLiteral("3"));
  }

  // A file that is there but cannot be read (no permission, a failing disk) reads as empty,
  // says why, and is never written over: a commit re-reads it and fails, leaving nothing
  // beside it. Once it reads, the store sees it and commits onto it.
  void unreadableFileGivesDefaultsAndIsNotReplaced_data() {
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::newRow("no permission to open") << static_cast<int>(Call::kOpen) << EACCES;
    QTest::newRow("read fails") << static_cast<int>(Call::kRead) << EIO;
  }

  void unreadableFileGivesDefaultsAndIsNotReplaced() {
    QFETCH(int, call);
    QFETCH(int, error);
    QVERIFY(!Fresh()->ReadProblem(kApp));  // a missing file is no problem
    PutFile("[Program]\nKeep=old\n");
    FaultyFileSystem fs;
    // Matching the end of the path spares the lock and the temporary file, whose names go on after
    // settings.ini. The negative count keeps the fault in force for the first read and for the
    // commit's own.
    fs.Fail(static_cast<Call>(call), error, FaultyFileSystem::EndingWith("/settings.ini"), -1);
    FileSettingsStore store(Home(), &fs);
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Keep"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
    const auto problem = store.ReadProblem(kApp);
    QVERIFY(problem);
    QCOMPARE(problem->path, FilePath());
    QCOMPARE(problem->reason, Reason(error));
    // A file that cannot be read is reported as a read problem only; the trust check has no issue
    // with it.
    QVERIFY(!store.CheckTrust(kApp));
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("a"));
    const CommitResult failed = store.Commit();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.reason, Reason(error));
    // Had the commit gone ahead from the empty view, Keep would be gone. The file has to be
    // untouched instead.
    QCOMPARE(FileBytes(), QByteArray("[Program]\nKeep=old\n"));
    QCOMPARE(FolderEntries(), QStringList({"settings.ini", "settings.ini.lock"}));
    QVERIFY(store.ReadProblem(kApp));

    fs.ClearFaults();
    // The reload makes the store try the file again, which clears the problem. The staged Mine is
    // still there and is then added below Keep.
    store.Reload();
    QVERIFY(!store.ReadProblem(kApp));
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Keep"), {}), QStringLiteral("old"));
    Commit(store);
    QCOMPARE(FileBytes(), QByteArray("[Program]\nKeep=old\nMine=a\n"));
  }

  // A run's reads from a file not read yet take one pass over it; they must be those of the
  // file read as a document, which a store that has read it already answers from.
  void runReadsAgreeWithTheDocument_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    const QString work = QStringLiteral("Work");
    QByteArray many("[Program]\r\nNumBatches=1\r\nBatch1=Work\r\n[Work]\r\nNumItems=6000\r\n");
    // Builds Item1 to Item6000 with values that cycle through seven texts: Item8 gets /bin/p1, the
    // same as Item1.
    for (int n = 1; n <= 6000; ++n)
      many += "Item" + QByteArray::number(n) + "=/bin/p" + QByteArray::number(n % 7) + "\r\n";
    QTest::newRow("as written")
        << QByteArray(
               "[Program]\nMinRun=1\nNumBatches=3\nBatch1=Other\nBatch2=Work\nBatch3=x\n\n"
               "[Work]\nNumItems=3\nItem1=a b\nItem2=\nItem3=c\n")
        << work;
    QTest::newRow("other spellings") << QByteArray(
                                            "[PROGRAM]\nminrun=1\nnumbatches=2\nbatch1="
                                            "wORK\nBATCH2=y\n[work]\nNUMITEMS=2\nitem1=a\n"
                                            "ITEM2=b\n")
                                     << work;
    // Batch3 comes before Batch1 and Item2 before the count, so one pass cannot rely on knowing
    // the count first. Batch2, Batch4 and Item3 are counted but not stored.
    QTest::newRow("out of order, missing") << QByteArray(
                                                  "[Program]\nNumBatches=4\nBatch3=Work\nBatch1="
                                                  "a\n[Work]\nItem2=b\nNumItems=3\nItem1=a\n")
                                           << work;
    QTest::newRow("key twice") << QByteArray("[Work]\nNumItems=2\nItem1=a\nItem2=b\nItem1=z\n")
                               << work;
    // The second count replaces the first after the items have gone by, so a pass must not settle
    // on 5 too early.
    QTest::newRow("count twice") << QByteArray("[Work]\nNumItems=5\nItem1=a\nItem2=b\nNumItems=1\n")
                                 << work;
    // The Item2 under Other belongs to another batch. The one under WORK continues the first
    // section, despite the gap and the spelling.
    QTest::newRow("section twice")
        << QByteArray("[Work]\nNumItems=2\nItem1=a\n[Other]\nItem2=x\n[WORK]\nItem2=b\n") << work;
    // Item01 is a different key from Item1, although its digits give the same number. The other
    // entries have blanks around the key, the equals sign and the value.
    QTest::newRow("leading zero, blanks")
        << QByteArray("[Work]\nNumItems=3\nItem01=zero\n  Item1 = a \nItem2\t=\tb\nItem3=c \t\n")
        << work;
    // Here \x6B is the letter k and \x31 the digit 1, so the section and the first item get their
    // names only once the escapes are resolved. Comparing the raw bytes would miss both.
    QTest::newRow("escapes")
        << QByteArray("[Wor\\x6B]\nNumItems=3\nItem\\x31=a\\sb\nItem2=c\\\\d\nItem3\\=x=y\n")
        << work;
    // The bytes E2 84 AA are the Kelvin sign, which is not ASCII but folds to the letter k, so
    // this section can be asked for as "k". A pass that folds only ASCII letters would disagree
    // with the document here.
    QTest::newRow("letters that fold to ASCII")
        << QByteArray(
               "[Program]\nNumBatches=2\nBatch1=\xE2\x84\xAA\nBatch2=\xC5\xBF\n[\xE2\x84\xAA]"
               "\nNumItems=2\n"
               "Item1=x\n\xC4\xB0tem2=y\nIte\xE2\x84\xAA\n")
        << QStringLiteral("k");
    // Line ends are mixed, CRLF first and then CR alone, and the last entry has none at all.
    QTest::newRow("CRLF, CR")
        << QByteArray(
               "[Work]\r\nNumItems=2\r\nItem1=a\r\nItem2=b\r[Program]\rNumBatches=1\rBatch1=Work")
        << work;
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Work]\nNumItems=1\nItem1=a\n") << work;
    // The length is given because the data holds NUL bytes, and without it the array would end at
    // the first. In "\0001" the three octal digits end the escape, so that the 1 stays a character
    // of its own.
    QTest::newRow("UTF-16") << QByteArray(
                                   "\xFF\xFE[\0W\0o\0r\0k\0]\0\n\0N\0u\0m\0I\0t\0e\0m\0s\0=\0"
                                   "1\0\n\0I\0t\0e\0m\0001\0=\0a\0\n\0",
                                   52)
                            << work;
    QTest::newRow("not UTF-8") << QByteArray(
                                      "[Work]\nNumItems=2\nItem1=a\xFF\nItem2=b\n[Caf\xE9]\n")
                               << work;
    // The first count stands before any section, and in two lines text follows the closing
    // bracket. Both ways of reading have to take such lines alike.
    QTest::newRow("no section line, comments")
        << QByteArray(
               "NumItems=3\nItem1=out\n[Work] x\n[Work]\n;Item1=no\n#Item2=no\nNumItems=2\n[Work] "
               "x\nItem2=b\n")
        << work;
    // Batch2 is counted but not stored, so it is listed under the untitled name, and the run asks
    // for that name in a different case.
    QTest::newRow("untitled batch")
        << QByteArray("[Program]\nNumBatches=2\nBatch1=a\n") << QStringLiteral("untitled BATCH");
    // A negative count reads as 0 and one above the range as 32767, far more than the single item
    // stored.
    QTest::newRow("counts") << QByteArray(
                                   "[Program]\nNumBatches=-3\n[Work]\nNumItems=+99999\nItem1=a\n")
                            << work;
    // The batch has the name of the section that holds the list, so the list's keys and the
    // batch's items come from one block.
    QTest::newRow("the list's own section")
        << QByteArray("[Program]\nNumBatches=1\nBatch1=program\nNumItems=1\nItem1=a\n")
        << QStringLiteral("program");
    QTest::newRow("many lines, CRLF") << many << work;
    QTest::newRow("a line longer than a read")
        << "[Work]\nNumItems=2\nItem1=" + QByteArray(200000, 'x') + "\nItem2=b" << work;
    QTest::newRow("empty") << QByteArray() << work;
  }
  void runReadsAgreeWithTheDocument() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    PutFile(bytes);
    FileSettingsStore read(Home());
    read.Values(kApp);  // the document
    FileSettingsStore fresh(Home());
    // The document's answers are the expected side, so a row needs only its bytes and a name, with
    // no result written out.
    QCOMPARE(RunReadsText(fresh, name), RunReadsText(read, name));
  }

  // A pass whose read fails reads the file as a document: as that read goes, so go the reads.
  void failedReadOfARunReadsAsTheDocument() {
    PutFile("[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=1\nItem1=a\n");
    FaultyFileSystem fs;
    // Just one read fails. The pass gives up, the read as a document after it succeeds, and the
    // result is complete.
    fs.Fail(Call::kRead, EIO, FaultyFileSystem::EndingWith("/settings.ini"), 1);
    FileSettingsStore once(Home(), &fs);
    QCOMPARE(RunReadsText(once, QStringLiteral("Work")),
             QStringLiteral("min=0 stored=0 count=1 missing= listed=1 issue= items=a"));

    // Now the document's read fails as well, so the values are those of an empty file: nothing
    // counted, nothing listed, no items.
    fs.Fail(Call::kRead, EIO, FaultyFileSystem::EndingWith("/settings.ini"), -1);
    FileSettingsStore always(Home(), &fs);
    QCOMPARE(RunReadsText(always, QStringLiteral("Work")),
             QStringLiteral("min=0 stored=0 count=0 missing= listed=0 issue= items="));
  }

  void invalidUtf8FileIsKeptAside() {
    const QByteArray original("[Program]\nName=Caf\xE9\nOther=x\n");
    PutFile(original);
    FaultyFileSystem fs;
    FileSettingsStore store(Home(), &fs);
    // The lone byte E9 is not valid UTF-8 and reads as the replacement character U+FFFD. Writing
    // that back would lose the byte, which is what the copy is for.
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Name"), {}),
             QString::fromUtf8("Caf\uFFFD"));
    store.WriteValue(kApp, kProgram, QStringLiteral("New"), QStringLiteral("n"));

    // The copy is made before the replacement, and only once for one version of the file:
    // the replacement's temporary file, written after the copy, fails to sync.
    fs.Fail(
        Call::kFsync, EIO,
        [syncs = 0](const QByteArray& path) mutable {
          // Because && stops early, syncs goes up only for temporary files. The first such sync
          // belongs to the copy and the second to the new settings file, so the failure strikes
          // when the copy is already made.
          return path.contains(".tmp-") && ++syncs == 2;
        },
        1);
    QVERIFY(!store.Commit().ok);
    QCOMPARE(FileBytes(), original);
    Commit(store);

    const QStringList entries = FolderEntries();
    // The settings, the lock and one copy. The failed commit made the copy, and the retry found it
    // and made no second one.
    QCOMPARE(entries.size(), 3);
    // In name order ".lock" comes before ".unreadable", which puts the copy last.
    const QString copy = entries[2];
    QVERIFY2(QRegularExpression(QStringLiteral("^settings\\.ini\\.unreadable-\\d{8}T\\d{6}Z$"))
                 .match(copy)
                 .hasMatch(),
             qPrintable(copy));
    QFile kept(Folder() + u'/' + copy);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), original);
    // The copy holds the same settings as the original, so it has to be just as private.
    QCOMPARE(ModeOf(kept.fileName()), mode_t{0600});

    QStringDecoder utf8(QStringConverter::Utf8);
    (void)utf8.decode(FileBytes());
    // After the rewrite the file is valid UTF-8 throughout, so the commit below, which changes it
    // once more, has nothing to put aside.
    QVERIFY(!utf8.hasError());
    auto fresh = Fresh();
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("Other"), {}), QStringLiteral("x"));
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("New"), {}), QStringLiteral("n"));

    store.WriteValue(kApp, kProgram, QStringLiteral("Again"), QStringLiteral("y"));
    Commit(store);
    QCOMPARE(FolderEntries().size(), 3);
  }

  // A file its owner made read-only is not replaced; the commit says why and keeps its changes.
  void readOnlyFileIsNotReplaced() {
    PutFile("[Program]\nKeep=old\n");
    QVERIFY(QFile::setPermissions(FilePath(), QFile::ReadOwner));
    FileSettingsStore store(Home());
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("a"));
    // Replacing a file by rename needs write permission on the folder only, so the system would
    // allow this. The refusal has to come from the store's own look at the file.
    const CommitResult failed = store.Commit();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.path, FilePath());
    QCOMPARE(failed.reason, QString::fromLatin1(FileSettingsStore::kReadOnlyReason));
    QVERIFY2(failed.Message(false).contains(QStringLiteral("read-only")),
             qPrintable(failed.Message(false)));
    QCOMPARE(FileBytes(), QByteArray("[Program]\nKeep=old\n"));
    // The failed commit must not loosen the owner's mode either.
    QCOMPARE(ModeOf(FilePath()), mode_t{0400});

    QVERIFY(QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::WriteOwner));
    Commit(store);
    QCOMPARE(FileBytes(), QByteArray("[Program]\nKeep=old\nMine=a\n"));
  }

  // A settings.ini that is a symbolic link (as dotfile managers make) is written through: the
  // target is replaced in its own folder and the link stays.
  void symbolicLinkIsWrittenThrough_data() {
    QTest::addColumn<QString>("link");  // the link's text; "dotfiles/..." below the temp folder
    QTest::addColumn<bool>("target_exists");
    // A relative link counts from the folder it lies in, so this goes two levels up from the
    // settings folder to the temporary folder.
    QTest::newRow("relative link") << QStringLiteral("../../dotfiles/quorvenex.ini") << true;
    // Row data is built before init() makes the folder, so the marker is replaced by the real path
    // in the test itself.
    QTest::newRow("absolute link") << QStringLiteral("<dotfiles>/quorvenex.ini") << true;
    QTest::newRow("link to a link") << QStringLiteral("../../dotfiles/second-link") << true;
    // The link's target does not exist yet. Reading gives the default, and the commit has to
    // create the target, not put a plain file in place of the link.
    QTest::newRow("dangling link") << QStringLiteral("../../dotfiles/quorvenex.ini") << false;
  }

  void symbolicLinkIsWrittenThrough() {
    QFETCH(QString, link);
    QFETCH(bool, target_exists);
    const QString dotfiles = temp_->filePath(QStringLiteral("dotfiles"));
    const QString target = dotfiles + QStringLiteral("/quorvenex.ini");
    QVERIFY(QDir().mkpath(dotfiles));
    QVERIFY(QDir().mkpath(Folder()));
    if (target_exists) {
      QFile file(target);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("[Program]\nKeep=old\n");
    }
    // Made in every row, though only one goes through it, so that the listing checked at the end
    // is the same for all.
    QVERIFY(
        QFile::link(QStringLiteral("quorvenex.ini"), dotfiles + QStringLiteral("/second-link")));
    link.replace(QStringLiteral("<dotfiles>"), dotfiles);
    // The link's text is stored exactly as given, relative or absolute, and is compared with what
    // the link says after the commit.
    QVERIFY(::symlink(QFile::encodeName(link).constData(),
                      QFile::encodeName(FilePath()).constData()) == 0);

    FileSettingsStore store(Home());
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Keep"), QStringLiteral("-")),
             target_exists ? QStringLiteral("old") : QStringLiteral("-"));
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("a"));
    Commit(store);
    // The link is as it was.
    QVERIFY(QFileInfo(FilePath()).isSymLink());
    char text[4096] = {};
    // readlink() adds no terminating NUL. The zeroed buffer with its last byte held back supplies
    // it.
    QVERIFY(::readlink(QFile::encodeName(FilePath()).constData(), text, sizeof text - 1) > 0);
    QCOMPARE(QFile::decodeName(text), link);
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), target_exists ? QByteArray("[Program]\nKeep=old\nMine=a\n")
                                              : QByteArray("[Program]\nMine=a\n"));
    // The lock lies beside the file written, where every link to it finds it.
    QCOMPARE(FolderEntries(), QStringList({"settings.ini"}));
    QCOMPARE(QDir(dotfiles).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             QStringList({"quorvenex.ini", "quorvenex.ini.lock", "second-link"}));
    // The next reload knows the written file as its own.
    FaultyFileSystem fs;
    FileSettingsStore again(Home(), &fs);
    again.ReadValue(kApp, kProgram, QStringLiteral("Mine"), {});
    const int opens = fs.Calls(Call::kOpen);
    again.Reload();
    QCOMPARE(fs.Calls(Call::kOpen), opens);
  }

  // Two settings paths that link to one file (a shared dotfile) share its lock: a commit
  // through one waits while the other holds it.
  void linksToOneFileShareTheLock() {
    const QString dotfiles = temp_->filePath(QStringLiteral("dotfiles"));
    const QString second_home = temp_->filePath(QStringLiteral("second"));
    QVERIFY(QDir().mkpath(dotfiles));
    QVERIFY(QDir().mkpath(Folder()));
    QVERIFY(QDir().mkpath(second_home + u'/' + kApp));
    const QString target = dotfiles + QStringLiteral("/quorvenex.ini");
    QVERIFY(QFile::link(target, FilePath()));
    QVERIFY(QFile::link(target, second_home + u'/' + kApp + QStringLiteral("/settings.ini")));

    FileSettingsStore second(second_home);
    second.WriteValue(kApp, kProgram, QStringLiteral("Second"), QStringLiteral("b"));
    Commit(second);
    // The second store's commit took this lock; holding it here stands for a commit of it
    // that is under way.
    const int holder =
        ::open(QFile::encodeName(target + QStringLiteral(".lock")).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(holder >= 0);
    // Without LOCK_NB the test would hang, not fail, if the commit above still held the lock. The
    // lock belongs to this one open of the file, so even a store in the same process is shut out
    // by it.
    QVERIFY(::flock(holder, LOCK_EX | LOCK_NB) == 0);
    FileSettingsStore first(Home());
    first.WriteValue(kApp, kProgram, QStringLiteral("First"), QStringLiteral("a"));
    // This commit reaches the file through the other link. Were the lock placed beside the link
    // and not beside the target, it would not notice the holder and would succeed.
    const CommitResult failed = first.Commit();
    QCOMPARE(failed.reason, QString::fromLatin1(FileSettingsStore::kLockedReason));
    ::close(holder);
    // Closing the descriptor released the lock, and the change staged before the refusal can now
    // be committed.
    Commit(first);
    auto fresh = Fresh();
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("First"), {}), QStringLiteral("a"));
    QCOMPARE(fresh->ReadValue(kApp, kProgram, QStringLiteral("Second"), {}), QStringLiteral("b"));
  }

  // A FIFO or a device where the file should be is never waited on, read or replaced. Only
  // the test's own FIFO is ever committed to; /dev/zero is only read.
  void specialFilesAreNeitherReadNorReplaced_data() {
    QTest::addColumn<QString>("kind");  // "fifo", "link to fifo" or "link to /dev/zero"
    QTest::newRow("fifo") << QStringLiteral("fifo");
    QTest::newRow("link to fifo") << QStringLiteral("link to fifo");
    QTest::newRow("link to /dev/zero") << QStringLiteral("link to /dev/zero");
  }

  void specialFilesAreNeitherReadNorReplaced() {
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(Folder()));
    // In the plain row the FIFO lies at the settings path itself. In the link row it lies
    // elsewhere, and the settings path is a link to it.
    const QString fifo =
        kind == QLatin1String("fifo") ? FilePath() : temp_->filePath(QStringLiteral("fifo"));
    const QString target =
        kind == QLatin1String("link to /dev/zero") ? QStringLiteral("/dev/zero") : fifo;
    if (target == fifo) QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    if (target != FilePath()) QVERIFY(QFile::link(target, FilePath()));

    FileSettingsStore store(Home());
    // An ordinary open for reading would wait on a FIFO that has no writer, and reading /dev/zero
    // to its end would never finish. Getting the default back at all shows that neither happened.
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Key"), QStringLiteral("-")),
             QStringLiteral("-"));
    const auto issue = store.CheckTrust(kApp);
    QVERIFY(issue);
    QVERIFY2(issue->reason.endsWith(QStringLiteral(" is not a regular file")),
             qPrintable(issue->reason));
    if (target != fifo) return;
    store.WriteValue(kApp, kProgram, QStringLiteral("Key"), QStringLiteral("v"));
    const CommitResult failed = store.Commit();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.reason, QStringLiteral("It is not a regular file"));
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(fifo).constData(), &info) == 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    // The refusal comes before any lock file is made beside the target.
    QVERIFY(!QFileInfo::exists(fifo + QStringLiteral(".lock")));
  }

  // Access control lists as setfacl writes them, and folders above the store's; nothing is
  // written where others could change it.
  void trustOfRealFiles_data() {
    QTest::addColumn<QString>("where");   // "file", "folder", or "above" (the config home)
    QTest::addColumn<uint>("mode");       // 0: as it is
    QTest::addColumn<QString>("acl");     // entries for setfacl -m, or empty
    QTest::addColumn<QString>("reason");  // the end of the reason; empty: trusted
    QTest::newRow("named user") << "file" << 0u << "u:nobody:rw"
                                << "can be changed by another user through its access control list";
    // The mask entry m::r caps what named users get, so "rw" comes down to reading, and the file
    // is trusted.
    QTest::newRow("named user, mask without write") << "file" << 0u << "u:nobody:rw,m::r"
                                                    << "";
    // %1 becomes the user ID of the test run. Naming the owner in the list gives nobody new any
    // access.
    QTest::newRow("named user is the owner") << "file" << 0u << "u:%1:rw"
                                             << "";
    QTest::newRow("named group with other members")
        << "file" << 0u << "g:nogroup:rw"
        << "can be changed by the members of another group through its access control list";
    QTest::newRow("named user on the folder")
        << "folder" << 0u << "u:nobody:rwx"
        << "can be changed by another user through its access control list";
    QTest::newRow("folder above writable by all") << "above" << 0777u << ""
                                                  << "above it can be changed by every user";
    // With the sticky bit, as on /tmp, others may add entries but cannot rename or remove those
    // they do not own, so the store's folder cannot be swapped for another.
    QTest::newRow("folder above writable by all, sticky") << "above" << 01777u << ""
                                                          << "";
    QTest::newRow("named user on the folder above")
        << "above" << 0u << "u:nobody:rwx"
        << "above it can be changed by another user through its access control list";
  }

  void trustOfRealFiles() {
    QFETCH(QString, where);
    QFETCH(uint, mode);
    QFETCH(QString, acl);
    QFETCH(QString, reason);
    PutFile("[Program]\nKeep=old\n");
    const QString path = where == QLatin1String("file")     ? FilePath()
                         : where == QLatin1String("folder") ? Folder()
                                                            : Home();
    if (mode != 0) QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
    if (!acl.isEmpty()) {
      // Just one row has a %1. The other entries come back from arg() as they were, and Qt merely
      // prints a warning.
      const QString entries = acl.arg(::geteuid());
      // When setfacl cannot be started the result is negative, so the row fails on a machine
      // without it.
      QCOMPARE(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), entries, path}),
               0);
    }
    FileSettingsStore store(Home());
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("new"));
    const auto issue = store.CheckTrust(kApp);
    // The commit is run whatever the check said: a trusted row has to succeed, and the others must
    // be refused with the very reason that the check gave.
    const CommitResult result = store.Commit();
    if (reason.isEmpty()) {
      QVERIFY2(!issue, qPrintable(issue ? issue->reason : QString()));
      QVERIFY2(result.ok, qPrintable(result.Message(false)));
      return;
    }
    QVERIFY(issue);
    QVERIFY2(issue->reason.endsWith(reason), qPrintable(issue->reason));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, issue->reason);
    QCOMPARE(FileBytes(), QByteArray("[Program]\nKeep=old\n"));
  }

  // What the trust check judged is what is read: a file put in place since the last read is
  // read through the descriptor that was checked.
  void trustCheckReadsTheFileItChecked() {
    PutFile("[Program]\nKey=first\n");
    FileSettingsStore store(Home());
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Key"), {}), QStringLiteral("first"));
    const QString other = Folder() + QStringLiteral("/other");
    {
      QFile file(other);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("[Program]\nKey=second\n");
    }
    // The rename puts a different file under the name while the store still holds the values of
    // the first one.
    QVERIFY(::rename(QFile::encodeName(other).constData(),
                     QFile::encodeName(FilePath()).constData()) == 0);
    QVERIFY(!store.CheckTrust(kApp));
    // There was no Reload() in between, so the check alone has to make the store drop "first" for
    // the content of the file it judged.
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Key"), {}), QStringLiteral("second"));
  }

  void symbolicLinkLoopIsReported() {
    QVERIFY(QDir().mkpath(Folder()));
    // The link names itself, so following it never ends and the system gives up with ELOOP. The
    // link must still be there after the refused commit.
    QVERIFY(QFile::link(QStringLiteral("settings.ini"), FilePath()));
    FileSettingsStore store(Home());
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("a"));
    const CommitResult failed = store.Commit();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.reason, Reason(ELOOP));
    QVERIFY(QFileInfo(FilePath()).isSymLink());
  }

  // Whatever cannot be read in full is copied aside, whole, before the file is first replaced,
  // once for each distinct content, whichever process replaces it.
  void notReadInFullIsCopiedOncePerContent_data() {
    QTest::addColumn<QByteArray>("content");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 without byte-order mark")
        << QByteArray(utf16.encode(u"[Program]\nMinRun=1\n"));
    // This line has no equals sign, so a rewrite from the values would drop it. That alone is
    // reason enough for a copy.
    QTest::newRow("a line that means nothing") << QByteArray("[Program]\nMinRun 1\n");
    QTest::newRow("an entry before any section") << QByteArray("MinRun=1\n[Program]\n");
    QTest::newRow("not UTF-8") << QByteArray("[Program]\nName=Caf\xE9\n");
  }

  void notReadInFullIsCopiedOncePerContent() {
    QFETCH(QByteArray, content);
    const auto copies = [this] {
      return QDir(Folder()).entryList({QStringLiteral("settings.ini.unreadable-*")},
                                      QDir::Files | QDir::Hidden);
    };
    // Each round puts the original content back and uses a new store, so the second one can know
    // of the existing copy only from the folder. Two rounds still have to leave one copy.
    for (int round = 0; round < 2; ++round) {  // the second time in another process's store
      PutFile(content);
      FileSettingsStore store(Home());
      store.WriteValue(kApp, kProgram, QStringLiteral("Round"), QString::number(round));
      Commit(store);
      QCOMPARE(copies().size(), 1);
      QCOMPARE(Fresh()->ReadValue(kApp, kProgram, QStringLiteral("Round"), {}),
               QString::number(round));
    }
    QFile kept(Folder() + u'/' + copies().first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);

    PutFile(content + "more");  // another content: another copy
    FileSettingsStore store(Home());
    store.WriteValue(kApp, kProgram, QStringLiteral("Round"), QStringLiteral("last"));
    Commit(store);
    QCOMPARE(copies().size(), 2);
    QCOMPARE(FolderEntries().filter(QStringLiteral(".tmp-")), QStringList());
  }

  void filesAndFoldersArePrivate() {
    // With the mask at 0 the modes seen below are exactly those the store asks for; an ordinary
    // mask could hide one that is too wide.
    const mode_t old_mask = ::umask(0);
    // Neither folder exists, so the store has to create a, b and the app's own folder, and each of
    // the three is checked.
    const QString home = temp_->filePath(QStringLiteral("a/b"));
    FileSettingsStore store(home);
    store.WriteValue(kApp, kProgram, QStringLiteral("MinRun"), QStringLiteral("1"));
    // The result is kept and the mask put back before the first check, since a failed check leaves
    // the test at once and the later tests would run with a mask of 0.
    const CommitResult result = store.Commit();
    ::umask(old_mask);
    QVERIFY2(result.ok, qPrintable(result.Message(false)));
    QCOMPARE(ModeOf(temp_->filePath(QStringLiteral("a"))), mode_t{0700});
    QCOMPARE(ModeOf(home), mode_t{0700});
    QCOMPARE(ModeOf(home + QStringLiteral("/Quorvenex")), mode_t{0700});
    QCOMPARE(ModeOf(home + QStringLiteral("/Quorvenex/settings.ini")), mode_t{0600});
    QCOMPARE(ModeOf(home + QStringLiteral("/Quorvenex/settings.ini.lock")), mode_t{0600});
  }
};

// The helper processes and the timer need no more than a core application, so these tests also run
// where there is no display.
QTEST_GUILESS_MAIN(FileSettingsStoreTest)
#include "file_settings_store_test.moc"
