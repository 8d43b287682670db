// The main window keeps the batches' own desktop entries in step: renaming a batch in place
// rewrites its entries, on disk, in the keys we own; deleting it removes them. The window runs
// on Qt's offscreen platform with the store on files held in memory, and with desktop services
// that keep real entry files in a temporary folder.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "fake_desktop_services.h"
#include "memory_store.h"
#include "platform/desktop_files/batch_entry_files.h"
#include "test_files.h"
#include "ui/quorvenex.h"
#include "window_test_support.h"

using quorvenex::BatchEntry;
using quorvenex::BatchEntryFiles;
using quorvenex::BatchEntryKind;
using quorvenex::BatchEntryWrite;
using quorvenex::Quorvenex;
using quorvenex::testing::FakeDesktopServices;
using quorvenex::testing::MemoryStore;
using quorvenex::testing::ReadFile;
using quorvenex::testing::WriteFile;

namespace {

// The fake services, with the batches' entries kept as real files.
class EntryFileServices : public FakeDesktopServices {
 public:
  explicit EntryFileServices(const QString& root)
      : files({root + QStringLiteral("/applications"), root + QStringLiteral("/autostart")},
              QStringLiteral("/usr/bin/quorvenex")) {}

  QList<BatchEntry> BatchEntries() override { return files.Find(); }
  BatchEntryWrite WriteBatchEntry(BatchEntryKind kind, const QString& batch,
                                  const QString& path) override {
    return files.Write(kind, batch, path);
  }
  QString RemoveBatchEntry(const QString& path) override { return files.Remove(path); }

  BatchEntryFiles files;
};

}  // namespace

class BatchEntriesWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MemoryStore> store_;
  std::unique_ptr<EntryFileServices> services_;
  std::unique_ptr<Quorvenex> window_;
  QString work_shortcut_;
  QString work_autostart_;
  QString mail_shortcut_;

  QTreeWidget* List() { return quorvenex::testing::List(window_.get()); }

  // "kind batch file-name" of each entry on disk.
  QStringList Entries() {
    QStringList texts;
    for (const BatchEntry& entry : services_->files.Find()) {
      texts.append(
          (entry.kind == BatchEntryKind::kShortcut ? QStringLiteral("s ") : QStringLiteral("a ")) +
          entry.batch + u' ' + QFileInfo(entry.path).fileName());
    }
    return texts;
  }

  // Renames the row `row` in place to `text`, ended with Enter or Escape.
  void Rename(int row, const QString& text, Qt::Key end = Qt::Key_Return) {
    quorvenex::testing::SelectRow(window_.get(), row);
    QTest::keyClick(List(), Qt::Key_F2);
    QLineEdit* editor = List()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, end);
    QTRY_VERIFY(!List()->findChild<QLineEdit*>());
  }

  QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

 private Q_SLOTS:
  // The list Work, Mail, Play; Work has a shortcut, which the user edited, and a login start;
  // Mail a shortcut.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    store_ = std::make_unique<MemoryStore>();
    const QStringList names{"Work", "Mail", "Play"};
    store_->Seed(QStringLiteral("Program"), QStringLiteral("NumBatches"), QStringLiteral("3"));
    for (int n = 1; n <= names.size(); ++n) {
      store_->Seed(QStringLiteral("Program"), QStringLiteral("Batch%1").arg(n), names[n - 1]);
    }
    services_ = std::make_unique<EntryFileServices>(dir_->path());
    const auto write = [&](BatchEntryKind kind, const char* batch) {
      const BatchEntryWrite written =
          services_->files.Write(kind, QString::fromLatin1(batch), QString());
      return written.error.isEmpty() ? written.path : QString();
    };
    work_shortcut_ = write(BatchEntryKind::kShortcut, "Work");
    work_autostart_ = write(BatchEntryKind::kAutostart, "Work");
    mail_shortcut_ = write(BatchEntryKind::kShortcut, "Mail");
    QVERIFY(!work_shortcut_.isEmpty() && !work_autostart_.isEmpty() && !mail_shortcut_.isEmpty());
    QVERIFY(WriteFile(work_shortcut_,
                      ReadFile(work_shortcut_).replace("Icon=quorvenex", "Icon=my-own-icon")));

    window_ = std::make_unique<Quorvenex>(store_->store, *services_);
    QVERIFY(quorvenex::testing::ShowActive(window_.get()));
  }

  void cleanup() {
    window_.reset();
    services_.reset();
    store_.reset();
  }

  void renameRewritesTheEntries() {
    Rename(0, QStringLiteral("Day job"));
    QCOMPARE(window_->BatchNames(), (QStringList{"Day job", "Mail", "Play"}));
    // The same files, so that a dock's pin stays; the user's icon stays too.
    QCOMPARE(Entries(), (QStringList{"s Mail " + FileName(mail_shortcut_),
                                     "s Day job " + FileName(work_shortcut_),
                                     "a Day job " + FileName(work_autostart_)}));
    const QByteArray shortcut = ReadFile(work_shortcut_);
    for (const QByteArray& line :
         {QByteArray("Name=Day job\n"), QByteArray("Exec=/usr/bin/quorvenex -- \"Day job\"\n"),
          QByteArray("X-Quorvenex-Batch=Day job\n"), QByteArray("Icon=my-own-icon\n")}) {
      QVERIFY2(shortcut.contains(line), shortcut.constData());
    }
    QVERIFY(services_->messages.isEmpty());
  }

  void renameThatDoesNotHappenLeavesThem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("end");
    QTest::newRow("Escape") << QStringLiteral("Day job") << int(Qt::Key_Escape);
    QTest::newRow("refused") << QStringLiteral("program") << int(Qt::Key_Return);
  }

  void renameThatDoesNotHappenLeavesThem() {
    QFETCH(QString, text);
    QFETCH(int, end);
    const QStringList before = Entries();
    Rename(0, text, Qt::Key(end));
    QCOMPARE(window_->BatchNames(), (QStringList{"Work", "Mail", "Play"}));
    QCOMPARE(Entries(), before);
  }

  void deleteRemovesTheEntries() {
    quorvenex::testing::SelectRow(window_.get(), 0);
    quorvenex::testing::Click(window_.get(), "cmdDelete");
    QCOMPARE(window_->BatchNames(), (QStringList{"Mail", "Play"}));
    QCOMPARE(Entries(), QStringList{"s Mail " + FileName(mail_shortcut_)});
    QVERIFY(!QFile::exists(work_shortcut_));
    QVERIFY(!QFile::exists(work_autostart_));

    // A batch without entries deletes as before.
    quorvenex::testing::SelectRow(window_.get(), 1);
    quorvenex::testing::Click(window_.get(), "cmdDelete");
    QCOMPARE(window_->BatchNames(), QStringList{"Mail"});
    QCOMPARE(Entries(), QStringList{"s Mail " + FileName(mail_shortcut_)});
    QCOMPARE(services_->messages.size(), 2);  // the two questions, nothing else
  }
};

QTEST_MAIN(BatchEntriesWindowTest)
#include "batch_entries_window_test.moc"
