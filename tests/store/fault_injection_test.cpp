// Every step of a commit failing with each of the errors a user meets (disk full, I/O error,
// no permission): the file stays as it was, the user is told the file and the reason, nothing
// is left behind, and the next commit saves the staged changes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include "faulty_file_system.h"
#include "store/file_settings_store.h"
#include "store_test_folder.h"

using quorvenex::CommitResult;
using quorvenex::FileSettingsStore;
using namespace quorvenex::testing;
using Call = FaultyFileSystem::Call;

namespace {

enum class Step { kOpenTemporary, kWrite, kFsyncFile, kRename, kFsyncFolder, kFlock, kMkdir };

// Appends one item to the batch "Work", as the values stand when it is applied.
class AppendItem : public quorvenex::SettingsEdit {
 public:
  explicit AppendItem(QString item) : item_(std::move(item)) {}
  void ApplyTo(quorvenex::SettingsValues& values) const override {
    const QString section = QStringLiteral("Work");
    const int count =
        values.Read(section, QStringLiteral("NumItems")).value_or(QString()).toInt() + 1;
    values.Write(section, QStringLiteral("NumItems"), QString::number(count));
    values.Write(section, QStringLiteral("Item") + QString::number(count), item_);
  }

 private:
  QString item_;
};

QStringList Items(FileSettingsStore& store) {
  const QString section = QStringLiteral("Work");
  QStringList items;
  const int count = store.ReadValue(kApp, section, QStringLiteral("NumItems"), {}).toInt();
  for (int n = 1; n <= count; ++n) {
    items.append(store.ReadValue(kApp, section, QStringLiteral("Item") + QString::number(n), {}));
  }
  return items;
}

}  // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Call)

class FaultInjectionTest : public QObject, private StoreTestFolder {
  Q_OBJECT

 private Q_SLOTS:
  void init() { QVERIFY(MakeTemporaryFolder()); }

  void failedStepKeepsOldFile_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("error");
    const struct {
      const char* name;
      Step step;
    } steps[] = {
        {"open temporary", Step::kOpenTemporary},
        {"write", Step::kWrite},
        {"fsync file", Step::kFsyncFile},
        {"rename", Step::kRename},
        {"fsync folder", Step::kFsyncFolder},
        {"flock", Step::kFlock},
        {"mkdir", Step::kMkdir},
    };
    const struct {
      const char* name;
      int error;
    } errors[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EACCES", EACCES}};
    for (const auto& step : steps) {
      for (const auto& error : errors) {
        QTest::addRow("%s %s", step.name, error.name) << step.step << error.error;
      }
    }
  }

  void failedStepKeepsOldFile() {
    QFETCH(Step, step);
    QFETCH(int, error);

    FaultyFileSystem fs;
    FileSettingsStore store(Home(), &fs);
    // mkdir is only called for a folder that is not there yet, so that row has no old file.
    if (step != Step::kMkdir) {
      store.WriteValue(kApp, kProgram, QStringLiteral("Keep"), QStringLiteral("old"));
      store.WriteValue(kApp, QStringLiteral("Gone"), QStringLiteral("Item1"), QStringLiteral("x"));
      Commit(store);
    }
    const QByteArray before = FileBytes();
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("new"));
    store.RemoveSection(kApp, QStringLiteral("Gone"));

    const QByteArray folder = QFile::encodeName(Folder());
    switch (step) {
      case Step::kOpenTemporary:
        fs.Fail(Call::kOpen, error, ".tmp-");
        break;
      case Step::kWrite:
        fs.Fail(Call::kWrite, error, ".tmp-");
        break;
      case Step::kFsyncFile:
        fs.Fail(Call::kFsync, error, ".tmp-");
        break;
      case Step::kRename:
        fs.Fail(Call::kRename, error);
        break;
      case Step::kFsyncFolder:
        fs.Fail(
            Call::kFsync, error, [folder](const QByteArray& path) { return path == folder; }, 1);
        break;
      case Step::kFlock:
        fs.Fail(Call::kFlock, error);
        break;
      case Step::kMkdir:
        fs.Fail(
            Call::kMkdir, error, [folder](const QByteArray& path) { return path == folder; }, 1);
        break;
    }
    const CommitResult failed = store.Commit();
    QVERIFY(!failed.ok);
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    QCOMPARE(failed.path, FilePath());
    QCOMPARE(failed.reason, reason);
    const QString message = failed.Message(false);
    QVERIFY2(message.contains(FilePath()) && message.contains(reason), qPrintable(message));
    QCOMPARE(failed.stored, step == Step::kFsyncFolder);

    const QByteArray after_failure = FileBytes();
    if (step != Step::kFsyncFolder) QCOMPARE(after_failure, before);
    QCOMPARE(QDir(Folder()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden),
             QStringList());
    if (step == Step::kMkdir) QVERIFY(!QFileInfo::exists(Folder()));
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}), QStringLiteral("new"));

    fs.ClearFaults();
    const int renames = fs.Calls(Call::kRename);
    Commit(store);
    // The failed sync of the folder came after the rename: the new file was already whole,
    // and the commit was done.
    if (step == Step::kFsyncFolder) {
      QCOMPARE(after_failure, FileBytes());
      QCOMPARE(fs.Calls(Call::kRename), renames);
    }
    FileSettingsStore fresh(Home());
    if (step != Step::kMkdir) {
      QCOMPARE(fresh.ReadValue(kApp, kProgram, QStringLiteral("Keep"), {}), QStringLiteral("old"));
    }
    QCOMPARE(fresh.ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}), QStringLiteral("new"));
    QCOMPARE(fresh.ReadValue(kApp, QStringLiteral("Gone"), QStringLiteral("Item1"),
                             QStringLiteral("removed")),
             QStringLiteral("removed"));
  }

  // An operation that is not idempotent (an item appended) is applied exactly once, whichever
  // step of its commit fails: before the rename it is kept and written by the next commit,
  // after it the commit is done.
  void appendIsAppliedOnceWhateverFails_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("stored");
    const QByteArray folder = QByteArray("/") + kApp.toUtf8();
    QTest::newRow("write") << Call::kWrite << EIO << QByteArray(".tmp-") << false;
    QTest::newRow("rename") << Call::kRename << EIO << QByteArray() << false;
    QTest::newRow("folder open EACCES") << Call::kOpen << EACCES << folder << true;
    QTest::newRow("folder fsync EIO") << Call::kFsync << EIO << folder << true;
    QTest::newRow("stat after rename") << Call::kStat << EIO << QByteArray("settings.ini") << true;
  }

  void appendIsAppliedOnceWhateverFails() {
    QFETCH(Call, call);
    QFETCH(int, error);
    QFETCH(QByteArray, path);
    QFETCH(bool, stored);

    FaultyFileSystem fs;
    FileSettingsStore store(Home(), &fs);
    store.StageEdit(kApp, std::make_shared<AppendItem>(QStringLiteral("/bin/true")));
    Commit(store);
    store.StageEdit(kApp, std::make_shared<AppendItem>(QStringLiteral("/bin/echo")));
    // A row that is `stored` fails its call only once the new file has been renamed into place.
    const int renames = fs.Calls(Call::kRename);
    const QByteArray part = path;
    fs.Fail(
        call, error,
        [&fs, renames, stored, part](const QByteArray& p) {
          return p.contains(part) && (!stored || fs.Calls(Call::kRename) > renames);
        },
        -1);
    const CommitResult failed = store.Commit();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.stored, stored);
    fs.ClearFaults();
    Commit(store);
    Commit(store);
    store.StageEdit(kApp, std::make_shared<AppendItem>(QStringLiteral("/bin/ls")));
    Commit(store);
    FileSettingsStore fresh(Home());
    QCOMPARE(Items(fresh), (QStringList{QStringLiteral("/bin/true"), QStringLiteral("/bin/echo"),
                                        QStringLiteral("/bin/ls")}));
  }

  // Clearing away stale temporary files is tidying: when the folder cannot be listed the
  // commit still goes through.
  void unlistableFolderStillCommits() {
    FaultyFileSystem fs;
    FileSettingsStore store(Home(), &fs);
    store.WriteValue(kApp, kProgram, QStringLiteral("Mine"), QStringLiteral("new"));
    fs.Fail(Call::kListFolder, EIO, QByteArray(), -1);
    Commit(store);
    QCOMPARE(fs.Calls(Call::kListFolder), 1);
    QCOMPARE(FileSettingsStore(Home()).ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}),
             QStringLiteral("new"));
  }
};

QTEST_GUILESS_MAIN(FaultInjectionTest)
#include "fault_injection_test.moc"
