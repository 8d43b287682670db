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

}  // namespace

Q_DECLARE_METATYPE(Step)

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
    const QString message = failed.Message();
    QVERIFY2(message.contains(FilePath()) && message.contains(reason), qPrintable(message));

    const QByteArray after_failure = FileBytes();
    if (step != Step::kFsyncFolder) QCOMPARE(after_failure, before);
    QCOMPARE(QDir(Folder()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden),
             QStringList());
    if (step == Step::kMkdir) QVERIFY(!QFileInfo::exists(Folder()));
    QCOMPARE(store.ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}), QStringLiteral("new"));

    fs.ClearFaults();
    Commit(store);
    // The failed sync of the folder came after the rename: the new file was already whole.
    if (step == Step::kFsyncFolder) QCOMPARE(after_failure, FileBytes());
    FileSettingsStore fresh(Home());
    if (step != Step::kMkdir) {
      QCOMPARE(fresh.ReadValue(kApp, kProgram, QStringLiteral("Keep"), {}), QStringLiteral("old"));
    }
    QCOMPARE(fresh.ReadValue(kApp, kProgram, QStringLiteral("Mine"), {}), QStringLiteral("new"));
    QCOMPARE(fresh.ReadValue(kApp, QStringLiteral("Gone"), QStringLiteral("Item1"),
                             QStringLiteral("removed")),
             QStringLiteral("removed"));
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
