// Replacing a file through the system-call seam: the bytes and permission bits the new file
// gets, and every step failing in turn, before the rename (the old file stays, nothing is left
// behind) and after it (the new file is in place, and the result says so).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

#include "faulty_file_system.h"
#include "files/file_replacement.h"

using quorvenex::kNameAttempts;
using quorvenex::ReplaceFile;
using quorvenex::Replacement;
using quorvenex::ReplaceOptions;
using quorvenex::testing::FaultyFileSystem;
using Call = FaultyFileSystem::Call;

Q_DECLARE_METATYPE(Call)

namespace {

mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

class FileReplacementTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
  }

  // With or without a file there, and with its permission bits kept or not.
  void writesTheBytesWithTheirMode_data() {
    QTest::addColumn<mode_t>("old_mode");  // 0: no file there
    QTest::addColumn<bool>("keep_mode");
    QTest::addColumn<mode_t>("expected");
    QTest::newRow("new file") << mode_t(0) << true << mode_t(0644 & ~Umask());
    QTest::newRow("mode kept") << mode_t(0751) << true << mode_t(0751);
    QTest::newRow("mode replaced") << mode_t(0640) << false << mode_t(0644 & ~Umask());
  }

  void writesTheBytesWithTheirMode() {
    QFETCH(mode_t, old_mode);
    QFETCH(bool, keep_mode);
    QFETCH(mode_t, expected);
    if (old_mode != 0) {
      Write("old");
      QVERIFY(::chmod(Target().constData(), old_mode) == 0);
    }
    FaultyFileSystem fs;
    const Replacement replaced = ReplaceFile(fs, Target(), "new", Options(keep_mode));
    QCOMPARE(replaced.error, 0);
    QVERIFY(replaced.in_place);
    QCOMPARE(Bytes(), QByteArray("new"));
    QCOMPARE(ModeOf(QFile::decodeName(Target())), expected);
    QVERIFY(replaced.after.has_value());
    struct stat now {};
    QVERIFY(::stat(Target().constData(), &now) == 0);
    QCOMPARE(replaced.after->st_ino, now.st_ino);
    QCOMPARE(Entries(), QStringList{QStringLiteral("entry")});
  }

  // Each call of a replacement failing. `after_rename`: the fault hits only once the rename
  // happened (the target is looked at before the rename too, for its mode).
  void failedStepLeavesTheOldFileOrTheNew_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("after_rename");
    QTest::addColumn<bool>("in_place");
    QTest::newRow("open temporary") << Call::kOpen << QByteArray(".tmp-") << false << false;
    QTest::newRow("fchmod") << Call::kFchmod << QByteArray() << false << false;
    QTest::newRow("write") << Call::kWrite << QByteArray() << false << false;
    QTest::newRow("fsync file") << Call::kFsync << QByteArray(".tmp-") << false << false;
    QTest::newRow("close file") << Call::kClose << QByteArray(".tmp-") << false << false;
    QTest::newRow("rename") << Call::kRename << QByteArray() << false << false;
    QTest::newRow("stat after") << Call::kStat << QByteArray("entry") << true << true;
    QTest::newRow("open folder") << Call::kOpen << QByteArray() << true << true;
    QTest::newRow("fsync folder") << Call::kFsync << QByteArray() << true << true;
    QTest::newRow("close folder") << Call::kClose << QByteArray() << true << true;
  }

  void failedStepLeavesTheOldFileOrTheNew() {
    QFETCH(Call, call);
    QFETCH(QByteArray, path);
    QFETCH(bool, after_rename);
    QFETCH(bool, in_place);
    Write("old");
    QVERIFY(::chmod(Target().constData(), 0600) == 0);
    FaultyFileSystem fs;
    fs.Fail(
        call, EIO,
        [&fs, path, after_rename](const QByteArray& p) {
          return p.contains(path) && (!after_rename || fs.Calls(Call::kRename) > 0);
        },
        1);
    const Replacement replaced = ReplaceFile(fs, Target(), "new", Options(true));
    QCOMPARE(replaced.error, EIO);
    QCOMPARE(replaced.in_place, in_place);
    QCOMPARE(Bytes(), QByteArray(in_place ? "new" : "old"));
    QCOMPARE(ModeOf(QFile::decodeName(Target())), mode_t(0600));
    QCOMPARE(replaced.after.has_value(), in_place && call != Call::kStat);
    QCOMPARE(Entries(), QStringList{QStringLiteral("entry")});
  }

  // A replacement that need not be durable syncs nothing, and still replaces the file whole.
  void replacementNotDurableSyncsNothing() {
    Write("old");
    FaultyFileSystem fs;
    ReplaceOptions options = Options(false);
    options.durable = false;
    const Replacement replaced = ReplaceFile(fs, Target(), "new", options);
    QCOMPARE(replaced.error, 0);
    QVERIFY(replaced.in_place);
    QCOMPARE(fs.Calls(Call::kFsync), 0);
    QCOMPARE(Bytes(), QByteArray("new"));
    QCOMPARE(Entries(), QStringList{QStringLiteral("entry")});
  }

  // A temporary name that is taken is drawn again, a bounded number of times.
  void takenTemporaryNamesAreDrawnAgain() {
    Write("old");
    FaultyFileSystem fs;
    fs.Fail(Call::kOpen, EEXIST, QByteArray(".tmp-"), 3);
    QCOMPARE(ReplaceFile(fs, Target(), "new", Options(false)).error, 0);
    QCOMPARE(Bytes(), QByteArray("new"));

    fs.Fail(Call::kOpen, EEXIST, QByteArray(".tmp-"), -1);
    const int opens = fs.Calls(Call::kOpen);
    const Replacement replaced = ReplaceFile(fs, Target(), "newer", Options(false));
    QCOMPARE(replaced.error, EEXIST);
    QVERIFY(!replaced.in_place);
    QCOMPARE(fs.Calls(Call::kOpen) - opens, kNameAttempts + 1);
    QCOMPARE(Bytes(), QByteArray("new"));
  }

 private:
  QByteArray Target() const {
    return QFile::encodeName(folder_->filePath(QStringLiteral("entry")));
  }

  ReplaceOptions Options(bool keep_mode) const {
    ReplaceOptions options;
    options.temporary_prefix = QFile::encodeName(folder_->path()) + "/.entry.tmp-";
    options.mode = 0644;
    options.keep_mode = keep_mode;
    options.stat_after = true;
    return options;
  }

  void Write(const QByteArray& bytes) const {
    QFile file(QFile::decodeName(Target()));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  }

  QByteArray Bytes() const {
    QFile file(QFile::decodeName(Target()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  // Every name in the folder, hidden ones too.
  QStringList Entries() const {
    return QDir(folder_->path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_GUILESS_MAIN(FileReplacementTest)
#include "file_replacement_test.moc"
