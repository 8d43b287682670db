// Drives the built executable in command-line mode with a temporary XDG_CONFIG_HOME and no
// display, starting real scripts that record their arguments.
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "built_program.h"
#include "test_files.h"
#include "test_processes.h"

using namespace quorvenex::testing;

class CommandLineE2eTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();
  void runsEveryItemAndReportsFailures();
  void unknownBatchRunsNothingAndRewritesList();
  void allStartedExitsZero();
  void unsavableSettingsAreReported();
  void hostileSettingsFileEndsTheRun_data();
  void hostileSettingsFileEndsTheRun();
  void otherEncodingsAreRead_data();
  void otherEncodingsAreRead();
  void untrustedStoreStartsNothing_data();
  void untrustedStoreStartsNothing();
  void unreadableStoreFailsAndIsKept_data();
  void unreadableStoreFailsAndIsKept();
  void fifoIsRefusedAndKept();
  void lockedStoreEndsTheRunInSeconds();
  void symbolicLinkIsWrittenThrough();
  void readOnlyFileIsReported();
  void relativeXdgConfigHomeIsIgnored();
  void currentFolderNeverStandsInForAProgram();

 private:
  ProcessRun Run(const QStringList& arguments, const QProcessEnvironment& extra = {});
  QString Settings() const {
    return dir_->path() + QStringLiteral("/config/Quorvenex/settings.ini");
  }
  [[nodiscard]] bool WriteSettings(const QByteArray& text);
  [[nodiscard]] static bool WaitForStartedPrograms();
  QString Recorder() const { return dir_->path() + QStringLiteral("/my tools/rec.sh"); }
  QString Out(const QString& name) const { return dir_->path() + QStringLiteral("/out/") + name; }

  std::unique_ptr<QTemporaryDir> dir_;
};

void CommandLineE2eTest::initTestCase() {
  // The programs that the executable starts, each in a session of its own, become children
  // of this test when the executable exits, so that the test can wait for them to end.
  QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
}

void CommandLineE2eTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("config/Quorvenex")));
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("my tools")));
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("out")));
  QVERIFY(WriteFile(Recorder(), kRecorderScript, kExecutableFile));
}

void CommandLineE2eTest::cleanup() { QVERIFY(WaitForStartedPrograms()); }

bool CommandLineE2eTest::WaitForStartedPrograms() {
  // After Run the executable has exited; what it started has ended already or is a child of
  // ours now, and the recorder writes its file before it ends.
  QDeadlineTimer deadline(10000);
  for (;;) {
    const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
    if (pid < 0 && errno == ECHILD) return true;  // none left
    if (pid > 0 || (pid < 0 && errno == EINTR)) continue;
    if (deadline.hasExpired()) {
      qWarning("programs started by the executable are still running");
      return false;
    }
    QTest::qSleep(5);
  }
}

// Runs the program with `extra` added to the environment.
ProcessRun CommandLineE2eTest::Run(const QStringList& arguments, const QProcessEnvironment& extra) {
  return RunBuiltProgram(dir_->path() + QStringLiteral("/config"), arguments, extra);
}

bool CommandLineE2eTest::WriteSettings(const QByteArray& text) {
  return WriteFile(dir_->path() + QStringLiteral("/config/Quorvenex/settings.ini"), text);
}

void CommandLineE2eTest::runsEveryItemAndReportsFailures() {
  const QByteArray rec = Recorder().toUtf8();
  QVERIFY(
      WriteSettings("[Program]\nNumBatches=1\nBatch1=Work\n"
                    "[Work]\nNumItems=4\n"
                    "Item1=" +
                    rec +
                    " first\n"
                    "Item2=/nonexistent/program --flag\n"
                    "Item3=\n"
                    "Item4=" +
                    rec + " second 'two words' \"and three words\"\n"));
  const ProcessRun outcome = Run({QStringLiteral("Work")});
  QCOMPARE(outcome.status, 1);
  QVERIFY2(outcome.err.contains("The file you specified (/nonexistent/program --flag) was not "
                                "found.  Check to make sure it exists, and try again."),
           outcome.err.constData());
  QVERIFY(WaitForFile(Out(QStringLiteral("first"))));
  QVERIFY(WaitForFile(Out(QStringLiteral("second"))));
  QCOMPARE(ReadFile(Out(QStringLiteral("first"))), QByteArray("first\n"));
  QCOMPARE(ReadFile(Out(QStringLiteral("second"))),
           QByteArray("second\ntwo words\nand three words\n"));
}

void CommandLineE2eTest::unknownBatchRunsNothingAndRewritesList() {
  QVERIFY(
      WriteSettings("[Program]\nMinRun=1\nNumBatches=3\nBatch1=Work\nBatch3=Play\n"
                    "[Work]\nNumItems=1\nItem1=" +
                    Recorder().toUtf8() + " work\n"));
  const ProcessRun outcome = Run({QStringLiteral("No"), QStringLiteral("such")});
  QCOMPARE(outcome.status, 2);
  QVERIFY2(outcome.err.contains("\"No such\""), outcome.err.constData());
  const QByteArray written =
      ReadFile(dir_->path() + QStringLiteral("/config/Quorvenex/settings.ini"));
  QVERIFY2(written.contains("Batch2=Untitled Batch\n"), written.constData());
  QVERIFY2(written.contains("MinRun=1\n"), written.constData());
  QVERIFY2(written.contains("Item1=" + Recorder().toUtf8() + " work\n"), written.constData());
  // Had it started Work's recorder, the file would be there once every program it started
  // has ended.
  QVERIFY(WaitForStartedPrograms());
  QVERIFY(!QFile::exists(Out(QStringLiteral("work"))));
}

void CommandLineE2eTest::allStartedExitsZero() {
  QVERIFY(
      WriteSettings("[Program]\nNumBatches=1\nBatch1=My Work\n"
                    "[my work]\nNumItems=1\nItem1=" +
                    Recorder().toUtf8() + " ok\n"));
  const ProcessRun outcome = Run({QStringLiteral("My"), QStringLiteral("Work")});
  QCOMPARE(outcome.status, 0);
  QCOMPARE(outcome.err, QByteArray());
  QVERIFY(WaitForFile(Out(QStringLiteral("ok"))));
}

void CommandLineE2eTest::unsavableSettingsAreReported() {
  // The settings folder's place is taken by a file, so nothing can be read or saved there.
  QVERIFY(QDir(dir_->path() + QStringLiteral("/config/Quorvenex")).removeRecursively());
  QVERIFY(WriteFile(dir_->path() + QStringLiteral("/config/Quorvenex"), "not a folder"));
  const ProcessRun outcome = Run({QStringLiteral("Work")});
  QVERIFY(outcome.status != 0 && outcome.status != -1);
  QVERIFY2(outcome.err.contains("config/Quorvenex"), outcome.err.constData());
  QCOMPARE(ReadFile(dir_->path() + QStringLiteral("/config/Quorvenex")),
           QByteArray("not a folder"));
}

void CommandLineE2eTest::hostileSettingsFileEndsTheRun_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<QByteArray>("batch");

  QByteArray noise(64 * 1024, '\0');
  quint32 x = 2463534242u;  // xorshift: the same bytes on every run
  for (char& c : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  QTest::newRow("random bytes") << noise << QByteArray("Work");
  QTest::newRow("long item")
      << "[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=1\nItem1=/" +
             QByteArray(200000, 'x') + "\n"
      << QByteArray("Work");
  QTest::newRow("huge counts") << QByteArray(
                                      "[Program]\nNumBatches=99999999999\n[Work]\n"
                                      "NumItems=99999999999\nItem1=/nonexistent\n")
                               << QByteArray("Work");
  QTest::newRow("negative counts")
      << QByteArray("[Program]\nNumBatches=-5\n[Work]\nNumItems=-5\n") << QByteArray("Work");
  QTest::newRow("counts not numbers")
      << QByteArray("[Program]\nNumBatches=abc\n[Work]\nNumItems=abc\n") << QByteArray("Work");
  QTest::newRow("broken section lines")
      << QByteArray(
             "[Program\nNumBatches=1\n]Batch1=Work[\n[[Work]\n[Work\nNumItems=1\n"
             "Item1=/nonexistent\n[]\n=\n[\n")
      << QByteArray("Work");
  QTest::newRow("CRLF line ends")
      << QByteArray(
             "[Program]\r\nNumBatches=1\r\nBatch1=Work\r\n[Work]\r\nNumItems=1\r\n"
             "Item1=/bin/true\r\n")
      << QByteArray("Work");
  QTest::newRow("invalid UTF-8")
      << QByteArray(
             "[Program]\nNumBatches=1\nBatch1=W\xff\xfe\n[W\xff\xfe]\nNumItems=1\n"
             "Item1=/bin/true\n")
      << QByteArray("Work");
}

void CommandLineE2eTest::hostileSettingsFileEndsTheRun() {
  QFETCH(QByteArray, settings);
  QFETCH(QByteArray, batch);
  QVERIFY(WriteSettings(settings));
  const ProcessRun outcome = Run({QString::fromUtf8(batch)});
  QVERIFY2(outcome.status >= 0 && outcome.status <= 2,
           qPrintable(QStringLiteral("status %1: %2")
                          .arg(outcome.status)
                          .arg(QString::fromLocal8Bit(outcome.err.left(300)))));
}

// Lone CRs and UTF-16 with a byte-order mark read as text; a file in UTF-16 without one is
// kept aside, whole, before the run's commit replaces it.
void CommandLineE2eTest::otherEncodingsAreRead_data() {
  QTest::addColumn<QByteArray>("settings");
  QTest::addColumn<bool>("runs");
  const QByteArray text =
      "[Program]\rNumBatches=1\rBatch1=Work\r[Work]\rNumItems=1\rItem1=<recorder> ran\r";
  const auto utf16 = [&text](QStringConverter::Encoding encoding, bool bom) {
    QStringEncoder encoder(
        encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return QByteArray(encoder.encode(QString::fromUtf8(text)));
  };
  QTest::newRow("CR line ends") << text << true;
  QTest::newRow("UTF-16LE with byte-order mark") << utf16(QStringConverter::Utf16LE, true) << true;
  QTest::newRow("UTF-16BE with byte-order mark") << utf16(QStringConverter::Utf16BE, true) << true;
  QTest::newRow("UTF-16LE without") << utf16(QStringConverter::Utf16LE, false) << false;
}

void CommandLineE2eTest::otherEncodingsAreRead() {
  QFETCH(QByteArray, settings);
  QFETCH(bool, runs);
  // The data were made before the recorder's folder was: its path goes in here, encoded so.
  QStringConverter::Encoding encoding = QStringConverter::Utf8;
  if (settings.startsWith("\xFE\xFF")) {
    encoding = QStringConverter::Utf16BE;
  } else if (settings.startsWith("\xFF\xFE") || settings.contains('\0')) {
    encoding = QStringConverter::Utf16LE;
  }
  QStringEncoder placeholder(encoding);
  QStringEncoder path(encoding);
  settings.replace(QByteArray(placeholder.encode(u"<recorder>")),
                   QByteArray(path.encode(Recorder())));
  QVERIFY(WriteSettings(settings));
  const ProcessRun outcome = Run({QStringLiteral("Work")});
  QCOMPARE(outcome.status, runs ? 0 : 2);
  if (runs) QVERIFY(WaitForFile(Out(QStringLiteral("ran"))));
  // The run filled in "MinRun": the file was replaced.
  QVERIFY(ReadFile(Settings()).contains("MinRun=0\n"));
  const QStringList copies = QDir(dir_->path() + QStringLiteral("/config/Quorvenex"))
                                 .entryList({QStringLiteral("settings.ini.unreadable-*")});
  QCOMPARE(copies.size(), runs ? 0 : 1);
  if (!runs) {
    QCOMPARE(ReadFile(dir_->path() + QStringLiteral("/config/Quorvenex/") + copies.first()),
             settings);
  }
}

// As ssh does with its own files: nothing starts from a store that others could change. (Files
// of other users, which only root can make, are in the runner's tests.)
void CommandLineE2eTest::untrustedStoreStartsNothing_data() {
  QTest::addColumn<QString>("what");  // "file", "folder" or "above" (the folder above it)
  QTest::addColumn<uint>("mode");     // 0: as it is
  QTest::addColumn<QString>("acl");   // an entry setfacl adds, or empty
  QTest::addColumn<QString>("reason");
  QTest::newRow("folder writable by all") << "folder" << 0777u << ""
                                          << "its folder %1 can be changed by every user";
  QTest::newRow("file writable by all") << "file" << 0666u << ""
                                        << "it can be changed by every user";
  // ls -l shows only the mask: group bits that look like the owner's group.
  QTest::newRow("file another user may write by ACL")
      << "file" << 0u << "u:nobody:rw"
      << "it can be changed by another user through its access control list";
  QTest::newRow("folder another user may write by ACL")
      << "folder" << 0u << "u:nobody:rwx"
      << "its folder %1 can be changed by another user through its access control list";
  QTest::newRow("folder above writable by all, not sticky")
      << "above" << 0777u << ""
      << "the folder %2 above it can be changed by every user";
}

void CommandLineE2eTest::untrustedStoreStartsNothing() {
  QFETCH(QString, what);
  QFETCH(uint, mode);
  QFETCH(QString, acl);
  QFETCH(QString, reason);
  const QByteArray settings =
      "[Program]\nMinRun=0\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=1\nItem1=" +
      Recorder().toUtf8() + " ran\n";
  QVERIFY(WriteSettings(settings));
  const QString above = dir_->path() + QStringLiteral("/config");
  const QString folder = above + QStringLiteral("/Quorvenex");
  const QString path = what == QLatin1String("file")     ? Settings()
                       : what == QLatin1String("folder") ? folder
                                                         : above;
  if (mode != 0) QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
  if (!acl.isEmpty()) {
    QCOMPARE(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), acl, path}), 0);
  }
  const ProcessRun outcome = Run({QStringLiteral("Work")});
  QCOMPARE(outcome.status, 1);
  const QString expected =
      QStringLiteral("Programs are not started from ") + Settings() + QStringLiteral(":  ") +
      QString(reason).replace(QStringLiteral("%1"), folder).replace(QStringLiteral("%2"), above);
  QVERIFY2(QString::fromLocal8Bit(outcome.err).contains(expected), outcome.err.constData());
  QVERIFY(WaitForStartedPrograms());
  QVERIFY(!QFile::exists(Out(QStringLiteral("ran"))));
  QCOMPARE(ReadFile(Settings()), settings);
}

// A settings file that is there but cannot be read is not taken for an empty one: a run, a
// dry run and --list fail, saying which file and why, claim no missing batch and no lost
// changes, and start and write nothing.
void CommandLineE2eTest::unreadableStoreFailsAndIsKept_data() {
  QTest::addColumn<bool>("folder");  // a folder in the file's place, else a file at mode 000
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QByteArray>("reason");
  const QByteArray denied = "Permission denied";
  QTest::newRow("no permission, run") << false << QStringList{"Work"} << denied;
  QTest::newRow("no permission, dry run") << false << QStringList{"--dry-run", "Work"} << denied;
  QTest::newRow("no permission, list") << false << QStringList{"--list"} << denied;
  QTest::newRow("a folder in its place, run")
      << true << QStringList{"Work"} << QByteArray("Is a directory");
}

void CommandLineE2eTest::unreadableStoreFailsAndIsKept() {
  QFETCH(bool, folder);
  QFETCH(QStringList, arguments);
  QFETCH(QByteArray, reason);
  if (!folder && ::geteuid() == 0) QSKIP("permissions do not stop root");
  const QByteArray settings =
      "[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=1\nItem1=" + Recorder().toUtf8() +
      " ran\n";
  const QByteArray path = QFile::encodeName(Settings());
  if (folder) {
    QVERIFY(QDir().mkpath(Settings()));
  } else {
    QVERIFY(WriteSettings(settings));
    QVERIFY(::chmod(path.constData(), 0) == 0);
  }
  const ProcessRun outcome = Run(arguments);
  QCOMPARE(outcome.status, 1);
  QCOMPARE(outcome.out, QByteArray());
  const QByteArray where = Settings().toUtf8();
  QCOMPARE(outcome.err, "Quorvenex 1.0: The settings could not be read from " + where + ":  " +
                            reason +
                            ".  The file is left as it is: nothing is written to it while it "
                            "cannot be read.\nquorvenex:   reason: " +
                            where + ": " + reason + "\n");
  QVERIFY(WaitForStartedPrograms());
  QVERIFY(!QFile::exists(Out(QStringLiteral("ran"))));
  QCOMPARE(QDir(dir_->path() + QStringLiteral("/config/Quorvenex"))
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("settings.ini")});
  if (!folder) {
    QVERIFY(::chmod(path.constData(), 0600) == 0);
    QCOMPARE(ReadFile(Settings()), settings);
  }
}

// A settings.ini that is a FIFO is neither waited on nor replaced: --list and a run end and
// say why they could not read it, and the FIFO stays.
void CommandLineE2eTest::fifoIsRefusedAndKept() {
  QVERIFY(WriteSettings("[Program]\n"));
  QVERIFY(QFile::remove(Settings()));
  QVERIFY(::mkfifo(QFile::encodeName(Settings()).constData(), 0600) == 0);
  const ProcessRun listed = Run({QStringLiteral("--list")});
  QCOMPARE(listed.status, 1);
  QVERIFY2(listed.err.contains("could not be read"), listed.err.constData());
  const ProcessRun run = Run({QStringLiteral("Work")});
  QVERIFY2(run.status != 0, run.err.constData());
  QVERIFY2(run.err.contains("is not a regular file"), run.err.constData());
  struct stat info {};
  QVERIFY(::lstat(QFile::encodeName(Settings()).constData(), &info) == 0);
  QVERIFY(S_ISFIFO(info.st_mode));
}

// A run whose commit finds the lock held by a stopped process ends within seconds, saying the
// file is locked, with the status of settings that could not be saved.
void CommandLineE2eTest::lockedStoreEndsTheRunInSeconds() {
  QVERIFY(WriteSettings("[Program]\nNumBatches=1\nBatch1=Work\n"));  // "MinRun" to fill in
  QProcess holder;
  // In a process group of its own: in an orphaned group (ctest started in the background), any
  // member's exit makes the kernel send SIGHUP to every member while one is stopped.
  EndWithTest(holder, true);
  holder.start(QStringLiteral(QUORVENEX_STORE_HELPER),
               {dir_->path() + QStringLiteral("/config"), QStringLiteral("Quorvenex"),
                QStringLiteral("set"), QStringLiteral("Other"), QStringLiteral("k"),
                QStringLiteral("v"), QStringLiteral("stall-commit")});
  QVERIFY(holder.waitForStarted());
  QVERIFY(QTest::qWaitFor([&] { return holder.canReadLine(); }, 20000));
  QCOMPARE(holder.readLine(), QByteArray("stalled\n"));
  QVERIFY(::kill(static_cast<pid_t>(holder.processId()), SIGSTOP) == 0);
  QElapsedTimer timer;
  timer.start();
  const ProcessRun outcome = Run({QStringLiteral("Work")});
  const qint64 took = timer.elapsed();
  holder.kill();
  holder.waitForFinished();
  QCOMPARE(outcome.status, 3);
  QVERIFY2(took < 10000, qPrintable(QStringLiteral("%1 ms").arg(took)));
  QVERIFY2(outcome.err.contains(Settings().toUtf8()) && outcome.err.contains("locked"),
           outcome.err.constData());
}

// A symbolic link settings.ini is written through, and stays a link.
void CommandLineE2eTest::symbolicLinkIsWrittenThrough() {
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("dotfiles")));
  const QString target = dir_->path() + QStringLiteral("/dotfiles/quorvenex.ini");
  QVERIFY(WriteFile(target, "[Program]\nNumBatches=1\nBatch1=Work\n"));
  QVERIFY(QFile::link(QStringLiteral("../../dotfiles/quorvenex.ini"), Settings()));
  const ProcessRun outcome = Run({QStringLiteral("Work")});
  QCOMPARE(outcome.status, 0);
  QVERIFY(QFileInfo(Settings()).isSymLink());
  QCOMPARE(ReadFile(target), QByteArray("[Program]\nNumBatches=1\nBatch1=Work\nMinRun=0\n"));
}

void CommandLineE2eTest::readOnlyFileIsReported() {
  const QByteArray settings = "[Program]\nNumBatches=1\nBatch1=Work\n";
  QVERIFY(WriteSettings(settings));
  QVERIFY(::chmod(QFile::encodeName(Settings()).constData(), 0400) == 0);
  const ProcessRun outcome = Run({QStringLiteral("Work")});
  QCOMPARE(outcome.status, 3);
  QVERIFY2(outcome.err.contains("read-only"), outcome.err.constData());
  // The notice's line, then its reason's.
  QVERIFY2(outcome.err.contains(".  Your changes since the last save are lost.\n"
                                "quorvenex:   reason: " +
                                Settings().toUtf8() + ": "),
           outcome.err.constData());
  QCOMPARE(ReadFile(Settings()), settings);
}

// The XDG rules say to ignore a relative XDG_CONFIG_HOME: the store is then below HOME.
void CommandLineE2eTest::relativeXdgConfigHomeIsIgnored() {
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("home/.config/Quorvenex")));
  QVERIFY(WriteFile(dir_->path() + QStringLiteral("/home/.config/Quorvenex/settings.ini"),
                    "[Program]\nMinRun=0\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=1\nItem1=" +
                        Recorder().toUtf8() + " home\n"));
  QProcessEnvironment extra;
  extra.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config"));
  extra.insert(QStringLiteral("HOME"), dir_->path() + QStringLiteral("/home"));
  const ProcessRun outcome = Run({QStringLiteral("Work")}, extra);
  QCOMPARE(outcome.status, 0);
  QVERIFY(WaitForFile(Out(QStringLiteral("home"))));
}

// A program planted in the folder the run starts from never runs, whatever PATH says.
void CommandLineE2eTest::currentFolderNeverStandsInForAProgram() {
  QVERIFY(WriteFile(dir_->path() + QStringLiteral("/my tools/planted"), kRecorderScript,
                    kExecutableFile));
  QVERIFY(
      WriteSettings("[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=2\n"
                    "Item1=planted dot\nItem2=" +
                    Recorder().toUtf8() + " after\n"));
  const QString saved_cwd = QDir::currentPath();
  QVERIFY(QDir::setCurrent(dir_->path() + QStringLiteral("/my tools")));
  for (const char* path : {".:/usr/bin:/bin", "/usr/bin:my tools/..:/bin", "../my tools"}) {
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("PATH"), QString::fromLatin1(path));
    const ProcessRun outcome = Run({QStringLiteral("Work")}, extra);
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains("reason: planted: no such program in PATH"),
             outcome.err.constData());
  }
  QDir::setCurrent(saved_cwd);
  QVERIFY(WaitForFile(Out(QStringLiteral("after"))));
  QVERIFY(WaitForStartedPrograms());
  QVERIFY(!QFile::exists(Out(QStringLiteral("dot"))));
}

QTEST_GUILESS_MAIN(CommandLineE2eTest)
#include "command_line_e2e_test.moc"
