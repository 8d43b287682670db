// The built executable as a command-line tool, with a temporary XDG_CONFIG_HOME and
// XDG_DATA_HOME: the options that answer without touching the settings, dry runs, the reason
// after each notice on standard error, "--" before a name that starts with '-', a display that
// never answers, the completion of batch names in bash, and the batches' menu and autostart
// entries.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <memory>

#include "built_program.h"
#include "fake_display_server.h"
#include "test_files.h"
#include "test_processes.h"

using namespace quorvenex::testing;

namespace {

// What identifies one version of a file: a rewrite replaces the file, so its inode changes.
struct FileVersion {
  // A missing file keeps all the defaults, so two versions of a file that does not exist compare
  // equal.
  bool exists = false;
  ino_t inode = 0;
  QByteArray bytes;
  // The inode tells a rewrite with the same bytes from no write at all; the bytes catch a change
  // made in place.
  bool operator==(const FileVersion& other) const {
    return exists == other.exists && inode == other.inode && bytes == other.bytes;
  }
};

// Any failure of stat counts as a missing file. The path is encoded as Qt does for file names, so
// that stat and ReadFile mean the same file.
FileVersion VersionOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return FileVersion{};
  return FileVersion{true, info.st_ino, ReadFile(path)};
}

}  // namespace

// Each test writes a settings file into its own temporary folder, runs the program through Run()
// and checks status, output and files. Items that call the recorder script leave a file in out/
// named after their first argument; waiting for it shows that an item really started.
class CommandLineToolTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this before each test function and before each row of its table, so no test sees
  // the files of another.
  void init();
  void answersWithoutTouchingTheSettings_data();
  void answersWithoutTouchingTheSettings();
  void answersWithoutCreatingSettings();
  void writeErrorsFailTheCommand_data();
  void writeErrorsFailTheCommand();
  void dryRunSaysWhatWouldStart();
  void dryRunOfAnUnknownBatch();
  void eachNoticeLineIsFollowedByItsReason();
  void doubleDashRunsANameThatStartsWithADash();
  void displayThatNeverAnswersDoesNotHoldTheRun();
  void bashCompletesBatchNames_data();
  void bashCompletesBatchNames();
  void completesInAnInteractiveBash_data();
  void completesInAnInteractiveBash();
  void writtenEntriesRunTheBatch();
  void anEntryThatCannotBeWrittenIsAFailure();

 private:
  ProcessRun Run(const QStringList& arguments, const QProcessEnvironment& extra = {});
  // The result must be used: a test that went on after a failed write would check the program
  // against the wrong settings.
  [[nodiscard]] bool WriteSettings(const QByteArray& text);
  QString Settings() const {
    return dir_->filePath(QStringLiteral("config/Quorvenex/settings.ini"));
  }
  // The folder's name has a space on purpose: items give this path unquoted and must still be
  // found, while dry-run lines must show it quoted.
  QString Recorder() const { return dir_->filePath(QStringLiteral("my tools/rec.sh")); }
  QString Out(const QString& name) const { return dir_->filePath(QStringLiteral("out/") + name); }
  // Every '@' becomes the temporary folder, so "@/work" turns into that folder's work path. Text
  // passed through here cannot hold a literal '@'. The argument is a copy, so the caller's text is
  // unchanged.
  QByteArray At(QByteArray text) const {
    return text.replace('@', QFile::encodeName(dir_->path()));
  }

  // A pointer, so that init() can put a new folder in place; the old one is deleted with its
  // contents at that moment.
  std::unique_ptr<QTemporaryDir> dir_;
};

void CommandLineToolTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  // The data folder is not made here: the program has to create it, and
  // anEntryThatCannotBeWrittenIsAFailure puts a file in its place.
  for (const char* folder : {"config/Quorvenex", "my tools", "out", "bin", "work"}) {
    QVERIFY(QDir(dir_->path()).mkpath(QString::fromLatin1(folder)));
  }
  QVERIFY(WriteFile(Recorder(), kRecorderScript, kExecutableFile));
  // Does nothing when run. It is there to be found by its bare name, since Run() puts this bin
  // folder first in PATH.
  QVERIFY(WriteFile(dir_->filePath(QStringLiteral("bin/tool")), "#!/bin/sh\n", kExecutableFile));
  // %f stands for a single file, so an item that passes two files to this entry needs two
  // commands. Path is the working folder that dry runs must show as a cd.
  QVERIFY(WriteFile(dir_->filePath(QStringLiteral("rec.desktop")),
                    At("[Desktop Entry]\nType=Application\nName=Rec\nExec=\"@/my tools/rec.sh\" "
                       "entry %f\nPath=@/work\n")));
  // Exec is valid, so that Hidden=true is the one reason this entry can be refused.
  QVERIFY(WriteFile(dir_->filePath(QStringLiteral("hidden.desktop")),
                    "[Desktop Entry]\nType=Application\nExec=/bin/true\nHidden=true\n"));
}

ProcessRun CommandLineToolTest::Run(const QStringList& arguments,
                                    const QProcessEnvironment& extra) {
  QProcessEnvironment env;
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir_->filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("PATH"),
             dir_->filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
  // Inserted last, so a caller's variables replace the ones set above when the names are the same.
  env.insert(extra);
  return RunBuiltProgram(dir_->filePath(QStringLiteral("config")), arguments, env);
}

bool CommandLineToolTest::WriteSettings(const QByteArray& text) {
  return WriteFile(Settings(), text);
}

// `out` lists fragments that must appear in this order, and an empty list demands empty output.
// `err` is compared whole, so an unexpected warning fails the row.
void CommandLineToolTest::answersWithoutTouchingTheSettings_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArrayList>("out");  // parts of standard output, in order
  QTest::addColumn<QByteArray>("err");      // all of standard error

  // Each command-line error ends with this line after its own message, and comes with status 2.
  const QByteArray hint = "Try 'quorvenex --help' for more information.\n";
  // These fragments go through At() in the test, so the last one checks that help names the
  // settings file really in use, under the temporary XDG_CONFIG_HOME.
  const QByteArrayList help{"Usage: quorvenex [NAME...]\n",
                            "--dry-run NAME...",
                            "--list",
                            "  -h, --help",
                            "  --version",
                            "Exit status:\n",
                            "  1  an item could not be started, the settings could not be read, "
                            "an entry\n      not written or removed, or standard output not "
                            "written\n",
                            "  2  no batch of the list has that name, or the command line is wrong",
                            "Settings file: @/config/Quorvenex/settings.ini\n"};
  QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QByteArray();
  QTest::newRow("-h after a name") << QStringList{"Work", "-h"} << 0 << help << QByteArray();
  QTest::newRow("--version")
      << QStringList{"--version"} << 0
      << QByteArrayList{"quorvenex 1.0\nCopyright (C) 2026 ",
                        "\nLicense MIT: <https://opensource.org/licenses/MIT>\n",
                        "There is NO WARRANTY"}
      << QByteArray();
  QTest::newRow("--list") << QStringList{"--list"} << 0
                          << QByteArrayList{"Work\n-odd name\nUntitled Batch\nLast\n"}
                          << QByteArray();
  // The text holds NUL bytes, so its length has to be given: as a plain C string it would end
  // after "Work". Subtracting 1 drops the terminator the compiler adds and keeps the NUL that ends
  // "Last".
  const char nul_ended[] = "Work\0-odd name\0Untitled Batch\0Last\0";
  QTest::newRow("--list --null") << QStringList{"--list", "--null"} << 0
                                 << QByteArrayList{QByteArray(nul_ended, sizeof nul_ended - 1)}
                                 << QByteArray();
  QTest::newRow("empty argument") << QStringList{""} << 2 << QByteArrayList{}
                                  << "quorvenex: an empty argument names no batch\n" + hint;
  QTest::newRow("unknown option") << QStringList{"--bogus", "Work"} << 2 << QByteArrayList{}
                                  << "quorvenex: unrecognized option '--bogus'\n" + hint;
  QTest::newRow("unknown short option")
      << QStringList{"-x"} << 2 << QByteArrayList{} << "quorvenex: invalid option -- 'x'\n" + hint;
  // Without "--", "-odd" is a group of short options, and 'o' is the first letter that is unknown.
  // The word "name" is not reached as part of a batch name.
  QTest::newRow("a name starting with - without --")
      << QStringList{"-odd", "name"} << 2 << QByteArrayList{}
      << "quorvenex: invalid option -- 'o'\n" + hint;
}

void CommandLineToolTest::answersWithoutTouchingTheSettings() {
  QFETCH(QStringList, arguments);
  QFETCH(int, status);
  QFETCH(QByteArrayList, out);
  QFETCH(QByteArray, err);

  // The third row's key is missing: a run would write it back as "Untitled Batch".
  QVERIFY(
      WriteSettings("[Program]\nNumBatches=4\nBatch1=Work\nBatch2=-odd name\nBatch4=Last\n"
                    "[Work]\nNumItems=1\nItem1=" +
                    Recorder().toUtf8() + " work\n"));
  // Taken after the settings are written and before the program runs, so that even a rewrite with
  // equal contents shows up at the end.
  const FileVersion before = VersionOf(Settings());
  const ProcessRun run = Run(arguments);
  QCOMPARE(run.status, status);
  QCOMPARE(run.err, err);
  qsizetype from = 0;
  // Each search starts where the previous fragment was found, which checks order as well as
  // presence. The test returns at the first miss, so -1 is not used as a starting position.
  for (const QByteArray& part : out) {
    from = run.out.indexOf(At(part), from);
    QVERIFY2(from >= 0, (At(part) + " not in:\n" + run.out).constData());
  }
  if (out.isEmpty()) QCOMPARE(run.out, QByteArray());
  QVERIFY(VersionOf(Settings()) == before);
}

void CommandLineToolTest::answersWithoutCreatingSettings() {
  // The whole folder goes, not just the file, so the last check can tell whether any of the
  // commands made even a directory.
  QVERIFY(QDir(dir_->filePath(QStringLiteral("config"))).removeRecursively());
  for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"--list"},
                                       QStringList{"-n", "Work"}, QStringList{"--version"}}) {
    const ProcessRun run = Run(arguments);
    // With no settings there is no batch list, so "Work" is an unknown name and gives 2. The other
    // commands succeed, --list with nothing to list.
    QCOMPARE(run.status, arguments.first() == QLatin1String("-n") ? 2 : 0);
  }
  QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("config"))));
}

void CommandLineToolTest::writeErrorsFailTheCommand_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");

  QTest::newRow("--list") << QStringList{"--list"} << 1;
  QTest::newRow("--help") << QStringList{"--help"} << 1;
  QTest::newRow("--version") << QStringList{"--version"} << 1;
  QTest::newRow("-n") << QStringList{"-n", "Work"} << 1;
  // Writing an entry reports its path on standard output, so a full disk there fails this command
  // as well.
  QTest::newRow("--shortcut") << QStringList{"--shortcut", "Work"} << 1;
  // A batch the list does not name still runs: that failure wins, and both are told.
  QTest::newRow("-n of a batch not in the list") << QStringList{"-n", "Other"} << 2;
}

// Standard output on a full disk: what could not be written is reported, as GNU tools do.
void CommandLineToolTest::writeErrorsFailTheCommand() {
  QFETCH(QStringList, arguments);
  QFETCH(int, status);

  QVERIFY(WriteSettings("[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=1\nItem1=" +
                        Recorder().toUtf8() + " work\n[Other]\nNumItems=1\nItem1=/bin/true\n"));
  // Started by hand, not through Run(), because standard output has to go to a file of the test's
  // choosing.
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir_->filePath(QStringLiteral("data")));
  // Without a display the messages have standard error as their place, where the test reads them.
  env.remove(QStringLiteral("DISPLAY"));
  process.setProcessEnvironment(env);
  // Every write to this device fails with ENOSPC, like a full disk.
  process.setStandardOutputFile(QStringLiteral("/dev/full"));
  process.start(qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex"),
                arguments);
  QVERIFY(process.waitForFinished(30000));
  QCOMPARE(process.exitCode(), status);
  const QByteArray err = process.readAllStandardError();
  // Compared at the end only, since the row for "Other" first reports that the list has no such
  // batch.
  QVERIFY2(err.endsWith("quorvenex: write error: " + QByteArray(strerror(ENOSPC)) + '\n'),
           err.constData());
}

void CommandLineToolTest::dryRunSaysWhatWouldStart() {
  const QByteArray rec = Recorder().toUtf8();
  QVERIFY(WriteFile(dir_->filePath(QStringLiteral("notes.txt")), "not a program\n"));
  QVERIFY(WriteFile(dir_->filePath(QStringLiteral("gone.desktop")),
                    At("[Desktop Entry]\nType=Application\nExec=/bin/true\nPath=@/gone\n")));
  // Each item stands for one outcome. The empty one prints nothing and rec.desktop prints two
  // lines, one for each file, so ten items still give ten lines.
  const QByteArrayList items{rec + " first 'two words' \"it's\"",
                             "/nonexistent/program --flag",
                             "",
                             "tool $HOME",
                             At("@/rec.desktop /srv/a.txt '/srv/b c.txt'"),
                             At("@/hidden.desktop"),
                             At("@/work"),
                             At("@/notes.txt"),
                             At("@/gone.desktop"),
                             rec + " dry"};
  QByteArray work = "[My Work]\nNumItems=" + QByteArray::number(items.size()) + '\n';
  // Item keys count from 1 while the list counts from 0: items[0] becomes Item1.
  for (qsizetype i = 0; i < items.size(); ++i) {
    work += "Item" + QByteArray::number(i + 1) + '=' + items[i] + '\n';
  }
  QVERIFY(WriteSettings("[Program]\nNumBatches=2\nBatch1=My Work\nBatch2=Marker\n" + work +
                        "[Marker]\nNumItems=1\nItem1=" + rec + " marker\n"));
  const FileVersion before = VersionOf(Settings());
  // Two words in lower case find "My Work": they are joined by a space and matched without regard
  // to case.
  const ProcessRun run =
      Run({QStringLiteral("--dry-run"), QStringLiteral("my"), QStringLiteral("work")});
  QCOMPARE(run.status, 1);  // as a real run: items could not be started
  QCOMPARE(run.err, QByteArray());
  // Failures are written as shell comments, so the output remains a valid script. '$HOME' is
  // quoted because an item's arguments are passed on unexpanded. The parentheses keep each cd to
  // its own line, so the next command starts from the original folder.
  QCOMPARE(run.out, At("'@/my tools/rec.sh' first 'two words' 'it'\\''s'\n"
                       "# cannot start: /nonexistent/program: No such file or directory\n"
                       "@/bin/tool '$HOME'\n"
                       "(cd @/work && '@/my tools/rec.sh' entry /srv/a.txt)\n"
                       "(cd @/work && '@/my tools/rec.sh' entry '/srv/b c.txt')\n"
                       "# cannot start: @/hidden.desktop: the desktop entry is hidden "
                       "(Hidden=true)\n"
                       "# cannot start: @/work: Is a directory\n"
                       "# cannot start: @/notes.txt: Permission denied\n"
                       "# cannot start: @/gone (working folder): No such file or directory\n"
                       "'@/my tools/rec.sh' dry\n"));
  QVERIFY(VersionOf(Settings()) == before);

  // Nothing was started: a real run started after it has its item running before any of the
  // dry run's could have shown.
  QCOMPARE(Run({QStringLiteral("Marker")}).status, 0);
  QVERIFY(WaitForFile(Out(QStringLiteral("marker"))));
  // The names are the first arguments of the recorder items in My Work; "entry" comes from the
  // Exec line of rec.desktop.
  for (const char* name : {"first", "dry", "entry"}) {
    QVERIFY2(!QFile::exists(Out(QString::fromLatin1(name))), name);
  }
}

void CommandLineToolTest::dryRunOfAnUnknownBatch() {
  QVERIFY(WriteSettings("[Program]\nNumBatches=1\nBatch1=Work\n[Loose]\nNumItems=1\nItem1=" +
                        Recorder().toUtf8() + " loose\n"));
  // As a real run: the section still runs, but no row has that name.
  const ProcessRun run = Run({QStringLiteral("-n"), QStringLiteral("Loose")});
  // Status 2 comes from the name missing in the list, not from the item, which could be started
  // and is printed as usual.
  QCOMPARE(run.status, 2);
  QCOMPARE(run.out, At("'@/my tools/rec.sh' loose\n"));
  QCOMPARE(run.err, QByteArray("quorvenex: no batch named \"Loose\" in the batch list\n"));
}

void CommandLineToolTest::eachNoticeLineIsFollowedByItsReason() {
  QVERIFY(
      WriteSettings("[Program]\nNumBatches=1\nBatch1=Work\n[Work]\nNumItems=4\n"
                    "Item1=nosuchprogram --x\n"
                    "Item2=" +
                    At("@/hidden.desktop\n") +
                    "Item3=\"my tools/rec.sh\" relative\n"
                    "Item4=" +
                    Recorder().toUtf8() + " last\n"));
  const ProcessRun run = Run({QStringLiteral("Work")});
  // One failed item is enough for status 1, even though the last item did start.
  QCOMPARE(run.status, 1);
  // %1 is where the item's text goes, exactly as it stands in the settings, with arguments and
  // quotes. The reason line that follows names just the program or entry.
  const QByteArray notice =
      "Quorvenex 1.0: The file you specified (%1) was not found.  Check "
      "to make sure it exists, and try again.\n";
  // All of standard error is compared, so each reason must directly follow its own notice. The
  // notice is copied each time because replace() changes the array it is called on.
  QCOMPARE(run.err,
           QByteArray(notice).replace("%1", "nosuchprogram --x") +
               "quorvenex:   reason: nosuchprogram: no such program in PATH\n" +
               QByteArray(notice).replace("%1", At("@/hidden.desktop")) +
               At("quorvenex:   reason: @/hidden.desktop: the desktop entry is hidden "
                  "(Hidden=true)\n") +
               QByteArray(notice).replace("%1", "\"my tools/rec.sh\" relative") +
               "quorvenex:   reason: my tools/rec.sh: a relative path names no program; write it "
               "in full, from /\n");
  // The last item runs after three failures: a failed item does not end the batch.
  QVERIFY(WaitForFile(Out(QStringLiteral("last"))));
  // The script exists under that relative path in the temporary folder, yet a relative path is
  // refused and not looked up.
  QVERIFY(!QFile::exists(Out(QStringLiteral("relative"))));
}

void CommandLineToolTest::doubleDashRunsANameThatStartsWithADash() {
  // Both the list row and the section carry the name with its dashes, which can be reached on the
  // command line after "--" alone.
  QVERIFY(
      WriteSettings("[Program]\nNumBatches=1\nBatch1=--odd name\n[--odd name]\nNumItems=1\n"
                    "Item1=" +
                    Recorder().toUtf8() + " odd\n"));
  const ProcessRun run =
      Run({QStringLiteral("--"), QStringLiteral("--odd"), QStringLiteral("name")});
  QCOMPARE(run.status, 0);
  QCOMPARE(run.err, QByteArray());
  QVERIFY(WaitForFile(Out(QStringLiteral("odd"))));
}

void CommandLineToolTest::displayThatNeverAnswersDoesNotHoldTheRun() {
  // An X display that accepts connections and never answers: the notices go to standard
  // error once it has let the time pass, and the run goes on to its end.
  const int number = FreeX11DisplayNumber(230);
  const FakeDisplayServer silent(X11SocketPath(number), true, FakeDisplayServer::Answer::kSilent);
  QVERIFY(silent.ok());
  QVERIFY(
      WriteSettings("[Program]\nNumBatches=2\nBatch1=Work\nBatch2=Empty\n[Work]\nNumItems=3\n"
                    "Item1=/nonexistent/one\nItem2=/nonexistent/two\nItem3=" +
                    Recorder().toUtf8() + " after\n"));
  QProcessEnvironment display;
  display.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number));
  const ProcessRun run = Run({QStringLiteral("Work")}, display);
  QCOMPARE(run.status, 1);
  // Both failing items must be reported, which shows that the wait for the display did not swallow
  // the second notice. Fragments are compared, so other messages may stand between them.
  QVERIFY2(run.err.contains("(/nonexistent/one) was not found.") &&
               run.err.contains("(/nonexistent/two) was not found.") &&
               run.err.contains("quorvenex:   reason: /nonexistent/two: No such file"),
           run.err.constData());
  QVERIFY(WaitForFile(Out(QStringLiteral("after"))));

  // A start-up id that no program took cannot be given back there: the run ends all the same.
  display.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("desktop-1-box-work_TIME9"));
  // "Empty" is in the list but has no section, so there is nothing to start and nothing that could
  // fail; what is left is the handling of the start-up id.
  QCOMPARE(Run({QStringLiteral("Empty")}, display).status, 0);
}

// `offered` has to be in sorted order, because the test sorts what it got before comparing.
void CommandLineToolTest::bashCompletesBatchNames_data() {
  QTest::addColumn<QStringList>("words");  // after the program's name; the last is completed
  QTest::addColumn<QStringList>("offered");

  // "My" is offered once although two names begin with it. The name that starts with '-' is left
  // out, and the apostrophe comes escaped, ready for the command line.
  QTest::newRow("first words") << QStringList{""} << QStringList{"It\\'s", "My", "Work"};
  QTest::newRow("a first word begun") << QStringList{"W"} << QStringList{"Work"};
  QTest::newRow("the next word of a name") << QStringList{"My", ""} << QStringList{"Games", "Work"};
  QTest::newRow("the next word begun") << QStringList{"My", "W"} << QStringList{"Work"};
  QTest::newRow("after --dry-run") << QStringList{"-n", "My", "G"} << QStringList{"Games"};
  QTest::newRow("options") << QStringList{"-"}
                           << QStringList{"--",       "--autostart", "--dry-run",
                                          "--help",   "--list",      "--null",
                                          "--remove", "--shortcut",  "--version"};
  QTest::newRow("options begun") << QStringList{"--d"} << QStringList{"--dry-run"};
  QTest::newRow("after --shortcut") << QStringList{"--shortcut", "It"} << QStringList{"It\\'s"};
  // The same "-" that offers options in the row above offers names here, because "--" has ended
  // the options.
  QTest::newRow("a name starting with - after --") << QStringList{"--", "-"} << QStringList{"-odd"};
  QTest::newRow("nothing after --list") << QStringList{"--list", ""} << QStringList{};
  QTest::newRow("no such name") << QStringList{"Nothing"} << QStringList{};
}

void CommandLineToolTest::bashCompletesBatchNames() {
  QFETCH(QStringList, words);
  QFETCH(QStringList, offered);

  QVERIFY(
      WriteSettings("[Program]\nNumBatches=5\nBatch1=Work\nBatch2=My Work\nBatch3=My Games\n"
                    "Batch4=-odd name\nBatch5=It's\n"));
  // Batches with entries are marked in --list: the completion reads the names alone.
  QCOMPARE(Run({QStringLiteral("--shortcut"), QStringLiteral("My Work")}).status, 0);
  QCOMPARE(Run({QStringLiteral("--autostart"), QStringLiteral("It's")}).status, 0);
  // The marks follow a tab after the name. Comparing the list first makes sure they are really
  // there when the completion is tested.
  QCOMPARE(Run({QStringLiteral("--list")}).out,
           QByteArray("Work\nMy Work\t[shortcut]\nMy Games\n-odd name\nIt's\t[autostart]\n"));

  const QString program = qEnvironmentVariable("QUORVENEX_BIN_DIR") + QStringLiteral("/quorvenex");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir_->filePath(QStringLiteral("data")));
  // Calls the completion function without a terminal by setting the variables bash would set.
  // After shift 2 just the row's words are left, and the program is word 0, so $# is the index of
  // the last word: for -n My G, COMP_CWORD is 3.
  const ProcessRun run = RunProcess(
      QStringLiteral("bash"),
      QStringList{QStringLiteral("-c"),
                  QStringLiteral("source /usr/share/bash-completion/bash_completion; "
                                 "source \"$1\"; program=$2; shift 2; "
                                 "COMP_WORDS=(\"$program\" \"$@\"); COMP_CWORD=$#; "
                                 "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; "
                                 "_quorvenex \"$program\" \"${COMP_WORDS[COMP_CWORD]}\"; "
                                 "printf '%s\\n' \"${COMPREPLY[@]}\""),
                  QStringLiteral("bash"), QStringLiteral(QUORVENEX_BASH_COMPLETION), program} +
          words,
      env, 30000);
  QCOMPARE(run.status, 0);
  // A completion script that fails to load or to run complains here, even when a row expects no
  // offers.
  QCOMPARE(run.err, QByteArray());
  // With no offers printf still prints one line break; dropping empty parts turns that into an
  // empty list.
  QStringList got = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  got.sort();
  QCOMPARE(got, offered);
}

void CommandLineToolTest::completesInAnInteractiveBash_data() {
  QTest::addColumn<QString>("typed");  // after "quorvenex -n "; each \t is a Tab
  QTest::addColumn<QString>("line");   // the command line then, after "quorvenex -n "
  QTest::addColumn<QString>("batch");  // the batch it runs

  // The completion has to fit the quoting begun by the user: it closes the open quote and adds a
  // space after it.
  QTest::newRow("in double quotes") << "\"My W\t"
                                    << "\"My Work\" "
                                    << "My Work";
  QTest::newRow("in single quotes") << "'My G\t"
                                    << "'My Games' "
                                    << "My Games";
  QTest::newRow("a space escaped") << "My\\ W\t"
                                   << "My\\ Work "
                                   << "My Work";
  QTest::newRow("after a quote escaped") << "Bob\\'s \t"
                                         << "Bob\\'s Work "
                                         << "Bob's Work";
  // The first Tab turns "It" into "It\'s " with the apostrophe escaped; the second completes the
  // next word of the name from there.
  QTest::newRow("a quote inserted, then the next word") << "It\t\t"
                                                        << "It\\'s Friday "
                                                        << "It's Friday";
  // Bash breaks words at ':' and '=' by default, so the completion sees such a name in more pieces
  // than the user typed. This row and the next cover one character each.
  QTest::newRow("a name with a colon") << "Proj:A \t"
                                       << "Proj:A Beta "
                                       << "Proj:A Beta";
  QTest::newRow("a name with =") << "a=b \t"
                                 << "a=b c "
                                 << "a=b c";
  // The word already typed keeps its lower case and the completed one takes the name's spelling.
  // The mixed line still finds the batch.
  QTest::newRow("without regard to case") << "my w\t"
                                          << "my Work "
                                          << "My Work";
}

// The completion as a user meets it: bash reading keys in a terminal (tmux), with
// bash-completion loaded, then the completed line run.
void CommandLineToolTest::completesInAnInteractiveBash() {
  QFETCH(QString, typed);
  QFETCH(QString, line);
  QFETCH(QString, batch);

  const QStringList names{"Work",        "My Work",     "My Games", "Bob's Work",
                          "It's Friday", "Proj:A Beta", "a=b c"};
  QByteArray settings = "[Program]\nNumBatches=" + QByteArray::number(names.size()) + '\n';
  QByteArray sections;
  // Each batch has one item that carries its number, so the dry run's output tells which batch the
  // completed line meant: "My Work" is second in the list and gives ran-2.
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QByteArray name = names[i].toUtf8();
    settings += "Batch" + QByteArray::number(i + 1) + '=' + name + '\n';
    sections +=
        '[' + name + "]\nNumItems=1\nItem1=/bin/echo ran-" + QByteArray::number(i + 1) + '\n';
  }
  QVERIFY(WriteSettings(settings + sections));
  const QString rc = dir_->filePath(QStringLiteral("bashrc"));
  // The fixed prompt is the text the waits below look for. QUORVENEX_BIN_DIR is expanded by bash,
  // from the environment passed on to tmux.
  QVERIFY(WriteFile(rc,
                    "source /usr/share/bash-completion/bash_completion\n"
                    "source '" QUORVENEX_BASH_COMPLETION "'\n"
                    "PATH=\"$QUORVENEX_BIN_DIR:$PATH\"\n"
                    "PS1='ready$ '\n"));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir_->filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
  // Tmux refuses to start a session inside another one when this is set, as it is when the tests
  // themselves run in tmux.
  env.remove(QStringLiteral("TMUX"));
  const QString socket = dir_->filePath(QStringLiteral("tmux"));
  // A private socket and an empty configuration keep the test's server apart from the user's own
  // sessions and settings.
  const auto tmux = [&](const QStringList& arguments) {
    return RunProcess(QStringLiteral("tmux"),
                      QStringList{QStringLiteral("-S"), socket, QStringLiteral("-f"),
                                  QStringLiteral("/dev/null")} +
                          arguments,
                      env, 10000);
  };
  // The screen's last line that starts with the prompt, once `done` holds for the screen.
  const auto wait_for_screen = [&](const auto& done) {
    // Asks for the screen every 20 ms, up to 8 seconds of waiting; the time the captures take
    // comes on top. The callers recognise a failure by the text "timeout".
    for (int waited = 0; waited < 8000; waited += 20) {
      const QByteArray screen = tmux({QStringLiteral("capture-pane"), QStringLiteral("-p")}).out;
      if (done(screen)) return screen;
      QTest::qWait(20);
    }
    return QByteArray("timeout");
  };
  // The 200 columns keep the command line from wrapping, which would break the search for it as
  // one line.
  QCOMPARE(tmux({"new-session", "-d", "-x", "200", "-y", "20", "--", "bash", "--noprofile",
                 "--rcfile", rc, "-i"})
               .status,
           0);
  // Set up as soon as the session exists, because a failing check returns from the test at once
  // and would leave the server running.
  const auto stop = qScopeGuard([&] { tmux({QStringLiteral("kill-server")}); });
  // Keys are sent after the prompt has appeared, when bash has read the file that loads the
  // completion.
  QVERIFY(wait_for_screen([](const QByteArray& s) { return s.contains("ready$"); }) != "timeout");

  QCOMPARE(tmux({"send-keys", "-l", "--", "quorvenex -n "}).status, 0);
  for (const QString& part : typed.split(QLatin1Char('\t'))) {
    if (!part.isEmpty()) QCOMPARE(tmux({"send-keys", "-l", "--", part}).status, 0);
    if (&part != &typed.split(QLatin1Char('\t')).constLast()) {
      // Each Tab once the one before has been answered: its completion ends with a space.
      QCOMPARE(tmux({"send-keys", "Tab"}).status, 0);
    }
  }
  // Starts with the prompt, so that the line is matched from its beginning.
  const QByteArray expected = ("ready$ quorvenex -n " + line).toUtf8();
  // Trailing blanks are not shown: the space after the completion is checked by running it.
  const QByteArray shown =
      wait_for_screen([&](const QByteArray& s) { return s.contains(expected.trimmed() + '\n'); });
  QVERIFY2(shown != "timeout", (expected + " not on the screen").constData());
  QCOMPARE(tmux({"send-keys", "Enter"}).status, 0);
  // Looks for the command as the dry run prints it. The number is the position in the list counted
  // from 1, as in the settings written above.
  const QByteArray ran = "/bin/echo ran-" + QByteArray::number(names.indexOf(batch) + 1) + '\n';
  QVERIFY2(wait_for_screen([&](const QByteArray& s) { return s.contains(ran); }) != "timeout",
           tmux({QStringLiteral("capture-pane"), QStringLiteral("-p")}).out.constData());
}

void CommandLineToolTest::writtenEntriesRunTheBatch() {
  const QByteArray batches =
      "[Program]\nNumBatches=3\nBatch1=My \"100%\" Work\nBatch2=Other\n"
      "Batch3=Launcher\n[My \"100%\" Work]\nNumItems=1\nItem1=" +
      Recorder().toUtf8() + " from-entry\n";
  QVERIFY(WriteSettings(batches));
  // The quotes, the percent sign and the spaces are characters with a meaning in the Exec line of
  // a desktop entry, so an entry that runs this name has escaped them properly.
  const QString name = QStringLiteral("My \"100%\" Work");

  // The name as typed, in any case; the path written comes back on standard output.
  ProcessRun run = Run({QStringLiteral("--shortcut"), QStringLiteral("my"), name.mid(3)});
  QCOMPARE(run.err, QByteArray());
  QCOMPARE(run.status, 0);
  // The output is the path and a line break; trimming leaves a path that can be opened.
  const QString shortcut = QString::fromUtf8(run.out).trimmed();
  QVERIFY2(
      shortcut.startsWith(dir_->filePath(QStringLiteral("data/applications/quorvenex-batch-"))),
      run.out.constData());
  run = Run({QStringLiteral("--autostart"), QStringLiteral("--"), name});
  QCOMPARE(run.status, 0);
  const QString autostart = QString::fromUtf8(run.out).trimmed();
  QCOMPARE(QFileInfo(autostart).path(), dir_->filePath(QStringLiteral("config/autostart")));
  // Both entries of a batch share one file name and differ in their folder.
  QCOMPARE(QFileInfo(autostart).fileName(), QFileInfo(shortcut).fileName());
  for (const QString& entry : {shortcut, autostart}) {
    const ProcessRun validate = RunProcess(QStringLiteral("desktop-file-validate"), {entry},
                                           QProcessEnvironment::systemEnvironment(), 10000);
    // Status -1 is taken to mean that the tool could not be run. The skip leaves the test here, so
    // the checks further down need the tool as well.
    if (validate.status == -1) QSKIP("desktop-file-validate is not installed");
    // Output is refused as well as a bad status, since the tool can print a warning and still
    // succeed.
    QVERIFY2(validate.status == 0 && validate.out.isEmpty(), validate.out.constData());
  }
  QCOMPARE(Run({QStringLiteral("--list")}).out,
           "My \"100%\" Work\t[shortcut, autostart]\nOther\nLauncher\n");
  // Writing again rewrites the same entry.
  run = Run({QStringLiteral("--shortcut"), name});
  QCOMPARE(run.out, (shortcut + u'\n').toUtf8());
  // The second write must land in the same file; a leftover under another name would show up in
  // this list.
  QCOMPARE(QDir(dir_->filePath(QStringLiteral("data/applications"))).entryList(QDir::Files),
           QStringList{QFileInfo(shortcut).fileName()});

  // The entry, started by our own desktop-entry launcher as a batch item, runs the program
  // that wrote it (not on PATH here) on the batch.
  QVERIFY(WriteSettings(batches + "[Launcher]\nNumItems=1\nItem1=" + shortcut.toUtf8() + '\n'));
  QCOMPARE(Run({QStringLiteral("Launcher")}).status, 0);
  // The file comes from the item of the first batch, so it proves the whole chain: Launcher starts
  // the entry, and the entry starts the program with the right name.
  QVERIFY(WaitForFile(Out(QStringLiteral("from-entry"))));

  run = Run({QStringLiteral("--shortcut"), name, QStringLiteral("--remove")});
  QCOMPARE(run.status, 0);
  // Writing prints a path, removing prints nothing.
  QCOMPARE(run.out, QByteArray());
  QVERIFY(!QFile::exists(shortcut));
  // --remove takes away the kind named with it and leaves the batch's other entry alone.
  QVERIFY(QFile::exists(autostart));
  QCOMPARE(Run({QStringLiteral("--list")}).out, "My \"100%\" Work\t[autostart]\nOther\nLauncher\n");
}

void CommandLineToolTest::anEntryThatCannotBeWrittenIsAFailure() {
  QVERIFY(WriteSettings("[Program]\nNumBatches=1\nBatch1=Work\n"));
  // A plain file where the data folder should be makes creating data/applications fail with "Not a
  // directory", whatever rights the test runs with.
  QVERIFY(WriteFile(dir_->filePath(QStringLiteral("data")), "a file in the way\n"));
  const ProcessRun run = Run({QStringLiteral("--shortcut"), QStringLiteral("Work")});
  QCOMPARE(run.status, 1);
  QCOMPARE(run.out, QByteArray());
  // The rest of the file name after "work-" is left open, so the message is checked from both
  // ends.
  QVERIFY2(
      run.err.startsWith(At("quorvenex: cannot write @/data/applications/quorvenex-batch-work-")) &&
          run.err.endsWith(At(".desktop: cannot make the folder @/data/applications: Not a "
                              "directory\n")),
      run.err.constData());

  // The list has no "Play", so this is status 2, for an unknown name, and not the 1 of a failed
  // write.
  QCOMPARE(Run({QStringLiteral("--autostart"), QStringLiteral("Play")}).status, 2);
}

// Creates a QCoreApplication, which gives the tests an event loop without needing a display.
QTEST_GUILESS_MAIN(CommandLineToolTest)
#include "command_line_tool_test.moc"
