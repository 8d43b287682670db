// Batches run through the real program start: every hostile item is either started or
// reported, the run always goes on, started programs hold none of our descriptors, and
// none of them stays a zombie while we run.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include "memory_store.h"
#include "platform/system/system_desktop_services.h"
#include "runner/batch_runner.h"
#include "store/batch_store.h"
#include "store/file_settings_store.h"
#include "test_files.h"
#include "test_processes.h"

using namespace quorvenex;
using namespace quorvenex::testing;

class RunRealProgramsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void hostileItemIsStartedOrReported_data();
  void hostileItemIsStartedOrReported();
  void startedProgramHoldsNoDescriptorOfOurs();
  void manyStartsLeaveNoZombies();

 private:
  QString Marker(const QString& name) const { return dir_.path() + QStringLiteral("/") + name; }
  QString Recorder() const { return dir_.path() + QStringLiteral("/record.sh"); }

  QTemporaryDir dir_;
  QByteArray argv0_ = "run_real_programs_test";
  char* argv_[2] = {argv0_.data(), nullptr};
  SystemDesktopServices services_{1, argv_, nullptr};
};

void RunRealProgramsTest::initTestCase() {
  QVERIFY(dir_.isValid());
  // Touches the file named by its first argument, after writing its descriptors into it.
  QVERIFY(WriteFile(Recorder(),
                    "#!/bin/sh\nls -l /proc/$$/fd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n",
                    kExecutableFile));
  QVERIFY(WriteFile(dir_.path() + QStringLiteral("/plain.txt"), "not a program\n", kPlainFile));
  QVERIFY(WriteFile(dir_.path() + QStringLiteral("/no-interpreter.sh"), "echo hello\n",
                    kExecutableFile));
  QVERIFY(WriteFile(dir_.path() + QStringLiteral("/garbage"),
                    QByteArray("\x7f\x45\x4c\x46\x01\x02", 6), kExecutableFile));
  QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("a folder")));
  QVERIFY(QFile::link(dir_.path() + QStringLiteral("/loop-b"),
                      dir_.path() + QStringLiteral("/loop-a")));
  QVERIFY(QFile::link(dir_.path() + QStringLiteral("/loop-a"),
                      dir_.path() + QStringLiteral("/loop-b")));
}

void RunRealProgramsTest::hostileItemIsStartedOrReported_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<bool>("starts");
  const QString d = dir_.path();

  QTest::newRow("blank") << QStringLiteral("   \t ") << false;
  QTest::newRow("unbalanced quote around program") << QStringLiteral("\"/bin/true") << true;
  QTest::newRow("unbalanced quote in arguments") << QStringLiteral("/bin/true 'a b") << true;
  QTest::newRow("only quotes") << QStringLiteral("\"\"") << false;
  QTest::newRow("trailing backslash") << QStringLiteral("/bin/true a\\") << true;
  QTest::newRow("line break inside") << QStringLiteral("/bin/true a\nb") << true;
  QTest::newRow("100 000 characters of arguments")
      << QStringLiteral("/bin/true ") + QString(100000, u'a') << true;
  QTest::newRow("100 000 characters of program")
      << QStringLiteral("/") + QString(100000, u'x') << false;
  // Invalid UTF-8 read from the settings file arrives as replacement characters.
  QTest::newRow("invalid UTF-8") << QString::fromUtf8("/bin/true \xff\xfe") << true;
  QTest::newRow("symlink loop") << d + QStringLiteral("/loop-a") << false;
  QTest::newRow("/dev/null") << QStringLiteral("/dev/null") << false;
  QTest::newRow("directory") << d + QStringLiteral("/a folder") << false;
  QTest::newRow("no execute bit") << d + QStringLiteral("/plain.txt") << false;
  QTest::newRow("script without interpreter line")
      << d + QStringLiteral("/no-interpreter.sh") << false;
  QTest::newRow("truncated executable") << d + QStringLiteral("/garbage") << false;
  QTest::newRow("missing program") << d + QStringLiteral("/missing --flag") << false;
  QTest::newRow("bare word not in PATH") << QStringLiteral("no-such-program-here") << false;
  QTest::newRow("program that exits at once") << QStringLiteral("/bin/false") << true;
  // Every space would start a search for a longer program path.
  QTest::newRow("50 000 spaces") << QStringLiteral("/bin/true") +
                                        QStringLiteral(" a").repeated(50000)
                                 << true;
  // A NUL would cut the program name short and start /bin/true instead.
  QTest::newRow("NUL in the program")
      << QStringLiteral("/bin/true") + QChar(u'\0') + QStringLiteral("/missing") << false;
}

void RunRealProgramsTest::hostileItemIsStartedOrReported() {
  QFETCH(QString, item);
  QFETCH(bool, starts);
  static int round = 0;
  const QString marker = Marker(QStringLiteral("after-%1").arg(++round));

  MemoryStore memory;
  const QString batch = QStringLiteral("Hostile");
  memory.SeedItems(batch, {item, Recorder() + QStringLiteral(" ") + marker});

  const RunSummary summary = RunBatch(memory.store, services_, batch);
  QCOMPARE(summary.failed, starts ? 0 : 1);
  // The run went on to the item after it, and started it.
  QVERIFY(WaitForFile(marker));
}

void RunRealProgramsTest::startedProgramHoldsNoDescriptorOfOurs() {
  // A store that has read its file and committed, so its file and lock were open; and a
  // descriptor of ours without close-on-exec.
  const QString home = dir_.path() + QStringLiteral("/config");
  FileSettingsStore store(home);
  const QString marker = Marker(QStringLiteral("fds"));
  batch_store::SaveBatchItems(store, QStringLiteral("Fds"),
                              {Recorder() + QStringLiteral(" ") + marker});
  QVERIFY(store.Commit().ok);
  const QString leak = dir_.path() + QStringLiteral("/leak-marker");
  QVERIFY(WriteFile(leak, "x", kPlainFile));
  const int leaked = ::open(QFile::encodeName(leak).constData(), O_RDONLY);  // inheritable
  QVERIFY(leaked > 2);

  RunBatch(store, services_, QStringLiteral("Fds"));
  ::close(leaked);
  QVERIFY(WaitForFile(marker));
  QFile fds(marker);
  QVERIFY(fds.open(QIODevice::ReadOnly));
  // "N -> target" lines; the shell's own descriptors (its script, its output) are allowed.
  const QString listing = QString::fromLocal8Bit(fds.readAll());
  QVERIFY2(!listing.contains(leak), qPrintable(listing));
  QVERIFY2(!listing.contains(home), qPrintable(listing));
}

void RunRealProgramsTest::manyStartsLeaveNoZombies() {
  MemoryStore memory;
  memory.SeedItems(QStringLiteral("Many"), QStringList(200, QStringLiteral("/bin/true")));
  const RunSummary summary = RunBatch(memory.store, services_, QStringLiteral("Many"));
  QCOMPARE(summary.failed, 0);
  // The program stays up; children end and are reaped through the event loop. "No zombie
  // now" comes and goes while they end one by one; "no child left" stays once it holds.
  QTRY_COMPARE_WITH_TIMEOUT(ChildProcesses().keys(), QList<qint64>(), 10000);
}

QTEST_GUILESS_MAIN(RunRealProgramsTest)
#include "run_real_programs_test.moc"
