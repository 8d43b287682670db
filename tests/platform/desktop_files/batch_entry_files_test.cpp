// The batches' own desktop entries on disk: a table of awkward batch names written, checked by
// desktop-file-validate and read back by our own desktop-entry reader to the same name; file
// names; finding entries by their key alone; updates that change only our keys, through links;
// failures that name the file; the XDG folders; and the program that Exec names.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "environment_guard.h"
#include "platform/desktop_files/batch_entry_files.h"
#include "platform/launch/desktop_entry_launch.h"
#include "test_files.h"
#include "test_processes.h"

using quorvenex::BatchEntry;
using quorvenex::BatchEntryFiles;
using quorvenex::BatchEntryKind;
using quorvenex::BatchEntryWrite;
using quorvenex::DesktopEntry;
using quorvenex::PlannedStart;
using namespace quorvenex::testing;

namespace {

// Runs BatchEntryFiles on real files below a temporary folder that is new for each row, so a case
// starts with neither an applications nor an autostart folder. Files() builds the object from that
// folder and this program path, which is why the expected Exec lines can be written out in full.
// Write takes an empty path for a new entry or the path of an existing one; the cases then check
// the path and error it returns, the bytes on disk and what Find lists. The table of batch names
// also sends each file through DesktopEntry::Read and LaunchDesktopEntry to get the argument list
// back. The cases on the XDG folders and on PATH set environment variables through guards instead.
const QString kProgram = QStringLiteral("/usr/bin/quorvenex");

// What desktop-file-validate says of `path`: nothing when it passes. Empty too, with `ran`
// false, when the tool is not installed.
QString Validate(const QString& path, bool* ran) {
  const ProcessRun run = RunProcess(QStringLiteral("desktop-file-validate"), {path},
                                    QProcessEnvironment::systemEnvironment(), 10000);
  *ran = run.status != -1;
  if (!*ran) return QString();
  // Output with status 0 counts as a complaint too, since the tool can print hints about a file
  // that it accepts.
  return run.status == 0 && run.out.isEmpty() ? QString() : QString::fromUtf8(run.out + run.err);
}

// A file replaced by renaming a new one over it gets another inode, so an unchanged number shows
// that no such replacement took place. lstat reads a link itself, not its target; 0 stands for a
// failed call.
ino_t InodeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

// QtTest runs the private slots in the order declared here, with init() before each test and
// before each row of a table.
class BatchEntryFilesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void writesEntriesThatReadBackToTheName_data();
  void writesEntriesThatReadBackToTheName();
  void fileNames_data();
  void fileNames();
  void findsEntriesByTheirKeyOnly();
  void updatesOnlyOurKeys();
  void writesThroughLinksAndKeepsTheMode();
  void aTakenFileNameStaysItsOwners();
  void failuresNameTheFileAndTheReason();
  void removes();
  void followsTheXdgFolders_data();
  void followsTheXdgFolders();
  void execNamesTheProgramAShellFinds();

 private:
  // Only joins the names: nothing is created, and the path need not exist.
  QString At(const QString& relative) const { return dir_->filePath(relative); }
  // The first folder is for shortcuts, the second for autostart entries. Neither is made here, so
  // a test that puts its own files there calls mkpath first.
  BatchEntryFiles Files() const {
    return BatchEntryFiles(
        {At(QStringLiteral("data/applications")), At(QStringLiteral("config/autostart"))},
        kProgram);
  }

  // Owns the folder on disk, which is deleted together with this object.
  std::unique_ptr<QTemporaryDir> dir_;
};

void BatchEntryFilesTest::init() {
  // The assignment destroys the QTemporaryDir of the row before and its files with it, so nothing
  // carries over on disk.
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

// The expected lines show two layers of escaping. The argument is quoted first, with a backslash
// before each double quote, dollar, backquote and backslash; then the file format doubles every
// backslash. A percent sign is doubled as well, since a single one would start a field code.
void BatchEntryFilesTest::writesEntriesThatReadBackToTheName_data() {
  QTest::addColumn<QString>("batch");
  QTest::addColumn<QString>("exec");  // the Exec line as written in the file

  QTest::newRow("plain") << "Work"
                         << "Exec=/usr/bin/quorvenex -- Work";
  QTest::newRow("spaces") << "My  Daily Work"
                          << "Exec=/usr/bin/quorvenex -- \"My  Daily Work\"";
  QTest::newRow("spaces around") << " Work "
                                 << "Exec=/usr/bin/quorvenex -- \" Work \"";
  // The double quote becomes \" as an argument and \\" in the file. The single quote needs no
  // backslash.
  QTest::newRow("quotes") << "it's \"done\""
                          << R"(Exec=/usr/bin/quorvenex -- "it's \\"done\\"")";
  QTest::newRow("percent") << "100% %f"
                           << "Exec=/usr/bin/quorvenex -- \"100%% %%f\"";
  // A percent sign alone does not call for quotes, only for doubling.
  QTest::newRow("percent alone") << "50%"
                                 << "Exec=/usr/bin/quorvenex -- 50%%";
  QTest::newRow("dollar and backquote") << "$HOME `id`"
                                        << R"(Exec=/usr/bin/quorvenex -- "\\$HOME \\`id\\`")";
  // One backslash becomes two in the quoted argument and four in the file, also at the end, where
  // it must not swallow the closing quote.
  QTest::newRow("backslash") << R"(C:\Work\)"
                             << R"(Exec=/usr/bin/quorvenex -- "C:\\\\Work\\\\")";
  QTest::newRow("shell characters")
      << "a|b&c;d<e>f~g*h?i#j(k)l=m[n]"
      << "Exec=/usr/bin/quorvenex -- \"a|b&c;d<e>f~g*h?i#j(k)l=m[n]\"";
  QTest::newRow("Unicode") << QStringLiteral("Café 日本語 🚀")
                           << QStringLiteral("Exec=/usr/bin/quorvenex -- \"Café 日本語 🚀\"");
  QTest::newRow("lower case") << "work"
                              << "Exec=/usr/bin/quorvenex -- work";
  QTest::newRow("upper case") << "WORK"
                              << "Exec=/usr/bin/quorvenex -- WORK";
  QTest::newRow("slash and dots") << "../a/b"
                                  << "Exec=/usr/bin/quorvenex -- ../a/b";
  QTest::newRow("leading dot") << ".hidden"
                               << "Exec=/usr/bin/quorvenex -- .hidden";
  // The "--" before the name is what keeps a batch called -n from being taken for an option.
  QTest::newRow("leading dash") << "-n"
                                << "Exec=/usr/bin/quorvenex -- -n";
  // Tab and line break stand unescaped inside the quoted argument, so they get only the file
  // format's single backslash.
  QTest::newRow("tab and line break") << "a\tb\nc"
                                      << R"(Exec=/usr/bin/quorvenex -- "a\tb\nc")";
}

void BatchEntryFilesTest::writesEntriesThatReadBackToTheName() {
  QFETCH(QString, batch);
  QFETCH(QString, exec);

  const BatchEntryFiles files = Files();
  const BatchEntryWrite written = files.Write(BatchEntryKind::kAutostart, batch, QString());
  QCOMPARE(written.error, QString());
  // Must hold for a batch named "../a/b" too: the name may not lead out of the autostart folder.
  QCOMPARE(QFileInfo(written.path).path(), At(QStringLiteral("config/autostart")));
  // The folders it made are the user's alone.
  for (const char* folder : {"config", "config/autostart"}) {
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(At(QString::fromLatin1(folder))).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
  }
  // Whole lines are compared, so an Exec line with something after the expected text does not
  // pass.
  const QByteArrayList lines = ReadFile(written.path).split('\n');
  QVERIFY2(lines.contains(exec.toUtf8()), ReadFile(written.path).constData());

  bool ran = false;
  const QString complaints = Validate(written.path, &ran);
  // QSKIP returns at once, so the read-back below runs only where the tool is installed; the
  // checks above have run by then.
  if (!ran) QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
  QVERIFY2(complaints.isEmpty(), qPrintable(complaints));

  const DesktopEntry::FromFile read = DesktopEntry::Read(written.path);
  QVERIFY2(read.entry, qPrintable(read.error));
  QCOMPARE(read.entry->Value(QStringLiteral("Name")), batch);
  QCOMPARE(read.entry->Value(QStringLiteral("Icon")), QStringLiteral("quorvenex"));
  QCOMPARE(read.entry->Value(QStringLiteral("Categories")), QStringLiteral("Utility;"));
  const QList<PlannedStart> starts = LaunchDesktopEntry(*read.entry, written.path, {});
  QCOMPARE(starts.size(), 1);
  QCOMPARE(starts[0].error, QString());
  // The name must come back as one argument, unchanged: "My  Daily Work" with both its spaces, and
  // "100%% %%f" as "100% %f".
  QCOMPARE(starts[0].options.argv, (QStringList{kProgram, QStringLiteral("--"), batch}));

  // Find must report the batch by its exact name, which the file name cannot give back: "Work" and
  // "work" have the same readable part.
  const QList<BatchEntry> found = files.Find();
  QCOMPARE(found.size(), 1);
  QCOMPARE(found[0].kind, BatchEntryKind::kAutostart);
  QCOMPARE(found[0].batch, batch);
  QCOMPARE(found[0].path, written.path);
}

void BatchEntryFilesTest::fileNames_data() {
  QTest::addColumn<QString>("batch");
  QTest::addColumn<QString>("readable");  // what the name starts with, before the hash

  QTest::newRow("plain") << "Work"
                         << "quorvenex-batch-work-";
  QTest::newRow("lower case") << "work"
                              << "quorvenex-batch-work-";
  // Letters are lowered and lose their accents, and what lies between words becomes a single dash.
  QTest::newRow("accents dropped") << QStringLiteral("Café Crème") << "quorvenex-batch-cafe-creme-";
  // The leading "../" leaves no dash of its own, so the name does not get two in a row.
  QTest::newRow("slashes and dots") << "../etc/passwd"
                                    << "quorvenex-batch-etc-passwd-";
  // With nothing readable left, the hash follows the prefix directly.
  QTest::newRow("no letters it can hold") << QStringLiteral("日本語") << "quorvenex-batch-";
  QTest::newRow("only the slash differs") << "a/b"
                                          << "quorvenex-batch-a-b-";
  QTest::newRow("only the space differs") << "a b"
                                          << "quorvenex-batch-a-b-";
  // The readable part is cut to 32 characters, so the whole name is 16 + 32 + 1 + 12 + 8 = 69
  // characters long, however long the batch name is.
  QTest::newRow("long") << QString(300, QLatin1Char('x'))
                        << "quorvenex-batch-" + QString(32, QLatin1Char('x')) + "-";
}

void BatchEntryFilesTest::fileNames() {
  QFETCH(QString, batch);
  QFETCH(QString, readable);

  const QString name = BatchEntryFiles::FileNameFor(batch);
  QVERIFY2(name.startsWith(readable), qPrintable(name));
  // For "Work" that is 21 characters of readable part and 20 more, 41 in all.
  QCOMPARE(name.size(), readable.size() + 12 + 8);  // the hash, ".desktop"
  QVERIFY(name.endsWith(QStringLiteral(".desktop")));
  QVERIFY(!name.contains(QLatin1Char('/')));
  QCOMPARE(BatchEntryFiles::FileNameFor(batch), name);  // the same on every call

  // Distinct from every other row's, also where case is ignored.
  static QSet<QString> seen;
  // The function is called once per row, so the set has to be static to remember the earlier
  // names. "a/b" and "a b" share the readable part "a-b" and can differ only in the hash.
  QVERIFY2(!seen.contains(name.toLower()), qPrintable(name));
  seen.insert(name.toLower());
}

void BatchEntryFilesTest::findsEntriesByTheirKeyOnly() {
  const BatchEntryFiles files = Files();
  const QString apps = At(QStringLiteral("data/applications"));
  const QString autostart = At(QStringLiteral("config/autostart"));
  QVERIFY(QDir().mkpath(apps + QStringLiteral("/sub")));
  // A folder whose name ends in .desktop must not be taken for an entry.
  QVERIFY(QDir().mkpath(autostart + QStringLiteral("/folder.desktop")));
  const QByteArray ours = "[Desktop Entry]\nType=Application\nName=Shown\nExec=x\n";
  // Ours under any name; a file named as ours would be is not, without the key.
  QVERIFY(WriteFile(apps + QStringLiteral("/renamed by hand.desktop"),
                    ours + "X-Quorvenex-Batch=Work\n"));
  QVERIFY(WriteFile(apps + u'/' + BatchEntryFiles::FileNameFor(QStringLiteral("Other")), ours));
  // The key counts only in the [Desktop Entry] group, not in another one.
  QVERIFY(WriteFile(apps + QStringLiteral("/a-other-group.desktop"),
                    "[Desktop Entry]\nType=Application\n[Extra]\nX-Quorvenex-Batch=Work\n"));
  // This file and the next two carry the key and are still passed over: a hidden name, another
  // suffix, and a file one folder further down.
  QVERIFY(WriteFile(apps + QStringLiteral("/.hidden.desktop"), ours + "X-Quorvenex-Batch=H\n"));
  QVERIFY(WriteFile(apps + QStringLiteral("/notes.txt"), ours + "X-Quorvenex-Batch=T\n"));
  QVERIFY(WriteFile(apps + QStringLiteral("/sub/deep.desktop"), ours + "X-Quorvenex-Batch=D\n"));
  // b.desktop is written before a.desktop, so the order expected below cannot come from the order
  // of creation.
  QVERIFY(WriteFile(autostart + QStringLiteral("/b.desktop"), ours + "X-Quorvenex-Batch=Late\n"));
  QVERIFY(WriteFile(autostart + QStringLiteral("/a.desktop"), ours + "X-Quorvenex-Batch=Early\n"));
  // The link is an entry in its own right: it is listed under its own path with the batch of the
  // file it points to, which is also listed as a shortcut.
  QVERIFY(QFile::link(apps + QStringLiteral("/renamed by hand.desktop"),
                      autostart + QStringLiteral("/c-link.desktop")));
  // A link that leads nowhere is left out and does not stop the search.
  QVERIFY(QFile::link(At(QStringLiteral("nothing")), autostart + QStringLiteral("/d.desktop")));

  QList<BatchEntry> found = files.Find();
  QCOMPARE(found.size(), 4);
  const auto is = [](const BatchEntry& entry, BatchEntryKind kind, const char* batch,
                     const QString& path) {
    return entry.kind == kind && entry.batch == QLatin1String(batch) && entry.path == path;
  };
  // Shortcuts come before autostart entries, whatever their names.
  QVERIFY(is(found[0], BatchEntryKind::kShortcut, "Work",
             apps + QStringLiteral("/renamed by hand.desktop")));
  QVERIFY(is(found[1], BatchEntryKind::kAutostart, "Early", autostart + "/a.desktop"));
  QVERIFY(is(found[2], BatchEntryKind::kAutostart, "Late", autostart + "/b.desktop"));
  QVERIFY(is(found[3], BatchEntryKind::kAutostart, "Work", autostart + "/c-link.desktop"));

  // No folders at all: nothing, and nothing made.
  QVERIFY(QDir(At(QStringLiteral("data"))).removeRecursively());
  // The same object is asked again after the folders are gone, so Find has to look at the disk on
  // each call and not keep an earlier list.
  QVERIFY(QDir(At(QStringLiteral("config"))).removeRecursively());
  QCOMPARE(files.Find().size(), 0);
  QVERIFY(!QFile::exists(At(QStringLiteral("data"))));
}

void BatchEntryFilesTest::updatesOnlyOurKeys() {
  const BatchEntryFiles files = Files();
  const QString path = At(QStringLiteral("data/applications/mine.desktop"));
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  // Holds what an update could damage: a comment, a translated name, an icon of the user's choice,
  // the batch key twice, and an action group with its own Name and Exec.
  QVERIFY(WriteFile(path,
                    "# Edited by hand\n[Desktop Entry]\nType=Application\nName=Old\n"
                    "Name[de]=Alt\nComment=My own words\nExec=quorvenex Old\nIcon=my-icon\n"
                    "X-Quorvenex-Batch=Old\nX-Quorvenex-Batch=Stray\nNoDisplay=false\n"
                    "\n[Desktop Action quiet]\nName=Quietly\nExec=quorvenex -n Old\n"));
  const BatchEntryWrite written =
      files.Write(BatchEntryKind::kShortcut, QStringLiteral("New"), path);
  QCOMPARE(written.error, QString());
  QCOMPARE(written.path, path);
  // Name, Exec and the first batch key change in place and the stray second key goes. Icon keeps
  // "my-icon", although a new entry gets "quorvenex", and the action still starts the old batch.
  QCOMPARE(ReadFile(path),
           QByteArray("# Edited by hand\n[Desktop Entry]\nType=Application\nName=New\n"
                      "Name[de]=Alt\nComment=My own words\nExec=/usr/bin/quorvenex -- New\n"
                      "Icon=my-icon\nX-Quorvenex-Batch=New\nNoDisplay=false\n"
                      "\n[Desktop Action quiet]\nName=Quietly\nExec=quorvenex -n Old\n"));

  // Already as it should be: the file is not replaced.
  const ino_t inode = InodeOf(path);
  QCOMPARE(files.Write(BatchEntryKind::kShortcut, QStringLiteral("New"), path).error, QString());
  QCOMPARE(InodeOf(path), inode);
}

void BatchEntryFilesTest::writesThroughLinksAndKeepsTheMode() {
  const BatchEntryFiles files = Files();
  const QString target = At(QStringLiteral("elsewhere/entry.desktop"));
  const QString link = At(QStringLiteral("config/autostart/link.desktop"));
  QVERIFY(QDir().mkpath(QFileInfo(target).path()));
  QVERIFY(QDir().mkpath(QFileInfo(link).path()));
  // The executable mode differs from what a plain new file would have, so the check below can tell
  // whether it was carried over.
  QVERIFY(WriteFile(target, "[Desktop Entry]\nType=Application\nX-Quorvenex-Batch=Old\n",
                    kExecutableFile));
  QVERIFY(QFile::link(target, link));

  QCOMPARE(files.Write(BatchEntryKind::kAutostart, QStringLiteral("New"), link).error, QString());
  // Renaming a new file over the link's own path would turn the link into a plain file and leave
  // the target with the old batch.
  QVERIFY(QFileInfo(link).isSymLink());
  QVERIFY(ReadFile(target).contains("X-Quorvenex-Batch=New\n"));
  struct stat info {};
  QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
  QCOMPARE(info.st_mode & 0777, mode_t(0700));
  // No temporary file is left beside it.
  QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden),
           QStringList{"entry.desktop"});
}

void BatchEntryFilesTest::aTakenFileNameStaysItsOwners() {
  const BatchEntryFiles files = Files();
  const QString folder = At(QStringLiteral("data/applications"));
  const QString name = BatchEntryFiles::FileNameFor(QStringLiteral("Work"));
  QVERIFY(QDir().mkpath(folder));
  // The file has the very name that "Work" would get but lacks the batch key, so it counts as
  // someone else's.
  QVERIFY(WriteFile(folder + u'/' + name, "[Desktop Entry]\nName=Someone else's\n"));

  const BatchEntryWrite written = files.Write(BatchEntryKind::kShortcut, "Work", QString());
  QCOMPARE(written.error, QString());
  // chopped(8) takes off ".desktop", so that the number goes between the hash and the suffix.
  QCOMPARE(written.path, folder + u'/' + name.chopped(8) + QStringLiteral("-2.desktop"));
  QCOMPARE(ReadFile(folder + u'/' + name), QByteArray("[Desktop Entry]\nName=Someone else's\n"));
}

void BatchEntryFilesTest::failuresNameTheFileAndTheReason() {
  const BatchEntryFiles files = Files();
  // The data folder is a file: no folder can be made in it.
  QVERIFY(WriteFile(At(QStringLiteral("data")), "in the way\n"));
  BatchEntryWrite written = files.Write(BatchEntryKind::kShortcut, "Work", QString());
  // A failed write still returns the path it was meant for, so that a message can name the file.
  QCOMPARE(written.path, At(QStringLiteral("data/applications/")) +
                             BatchEntryFiles::FileNameFor(QStringLiteral("Work")));
  QCOMPARE(written.error, QStringLiteral("cannot make the folder ") +
                              At(QStringLiteral("data/applications")) +
                              QStringLiteral(": Not a directory"));

  // No desktop entry can hold a control character.
  written = files.Write(BatchEntryKind::kAutostart, QStringLiteral("bell\x07"), QString());
  // The control character is dropped from the file name but refused as content. Tab and line break
  // pass in the table of names because the file format has escapes for them.
  QVERIFY(written.path.startsWith(At(QStringLiteral("config/autostart/quorvenex-batch-bell-"))));
  QVERIFY2(written.error.contains(QStringLiteral("control character")), qPrintable(written.error));
  // The name is refused before any folder is made.
  QVERIFY(!QFile::exists(At(QStringLiteral("config"))));

  // Root is not held back by the permission bits, so the failures expected below would not occur.
  if (::geteuid() == 0) QSKIP("root writes to read-only folders: the rest needs another user");
  const QString folder = At(QStringLiteral("config/autostart"));
  const QString path = folder + QStringLiteral("/entry.desktop");
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(WriteFile(path, "[Desktop Entry]\nX-Quorvenex-Batch=Old\n"));
  // The file itself stays writable. Putting a new file in its place or deleting it needs write
  // permission on the folder, and that is what is taken away.
  QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  written = files.Write(BatchEntryKind::kAutostart, QStringLiteral("New"), path);
  QCOMPARE(written.path, path);
  QCOMPARE(written.error, QStringLiteral("Permission denied"));
  QCOMPARE(files.Remove(path), QStringLiteral("Permission denied"));
  // A failed write leaves the old text whole.
  QCOMPARE(ReadFile(path), QByteArray("[Desktop Entry]\nX-Quorvenex-Batch=Old\n"));
  // The folder needs its write permission back, or the temporary folder could not be cleared away.
  QVERIFY(QFile::setPermissions(
      folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void BatchEntryFilesTest::removes() {
  const BatchEntryFiles files = Files();
  const BatchEntryWrite written = files.Write(BatchEntryKind::kShortcut, "Work", QString());
  QCOMPARE(written.error, QString());
  const QString link = At(QStringLiteral("config/autostart/link.desktop"));
  QVERIFY(QDir().mkpath(QFileInfo(link).path()));
  // The link lies in the autostart folder and its target in the applications folder, so removing
  // one must not touch the other.
  QVERIFY(QFile::link(written.path, link));

  // A link goes, not what it points to; a file that is gone already is no failure.
  QCOMPARE(files.Remove(link), QString());
  QVERIFY(QFile::exists(written.path));
  QCOMPARE(files.Remove(written.path), QString());
  QVERIFY(!QFile::exists(written.path));
  QCOMPARE(files.Remove(written.path), QString());
  QCOMPARE(files.Find().size(), 0);
}

void BatchEntryFilesTest::followsTheXdgFolders_data() {
  QTest::addColumn<QByteArray>("home");  // null: unset
  QTest::addColumn<QByteArray>("data");
  QTest::addColumn<QByteArray>("config");
  QTest::addColumn<QString>("shortcuts");  // '~' for the home folder
  QTest::addColumn<QString>("autostart");

  const QByteArray unset;
  // The slash at the end of the config folder must not be doubled in the result.
  QTest::newRow("set") << QByteArray("/home/me") << QByteArray("/xdg/data")
                       << QByteArray("/xdg/config/") << "/xdg/data/applications"
                       << "/xdg/config/autostart";
  QTest::newRow("unset") << QByteArray("/home/me") << unset << unset
                         << "/home/me/.local/share/applications"
                         << "/home/me/.config/autostart";
  // Set but empty, unlike the null arrays above; it must give the same defaults as unset.
  QTest::newRow("empty") << QByteArray("/home/me") << QByteArray("") << QByteArray("")
                         << "/home/me/.local/share/applications"
                         << "/home/me/.config/autostart";
  // A relative folder would depend on where the program was started.
  QTest::newRow("relative ones are ignored")
      << QByteArray("/home/me") << QByteArray("data") << QByteArray("./config")
      << "/home/me/.local/share/applications"
      << "/home/me/.config/autostart";
  // The home folder is known only at run time, so '~' holds its place in this row.
  QTest::newRow("no HOME: the password database's")
      << unset << unset << unset << "~/.local/share/applications"
      << "~/.config/autostart";
}

void BatchEntryFilesTest::followsTheXdgFolders() {
  QFETCH(QByteArray, home);
  QFETCH(QByteArray, data);
  QFETCH(QByteArray, config);
  QFETCH(QString, shortcuts);
  QFETCH(QString, autostart);

  const struct passwd* user = ::getpwuid(::geteuid());
  QVERIFY(user != nullptr);
  // getpwuid returns storage that a later lookup may overwrite, so the folder is copied out before
  // DefaultFolders() is called.
  const QString real_home = QFile::decodeName(user->pw_dir);
  const EnvironmentGuard home_guard("HOME", home);
  const EnvironmentGuard data_guard("XDG_DATA_HOME", data);
  const EnvironmentGuard config_guard("XDG_CONFIG_HOME", config);
  const BatchEntryFiles::Folders folders = BatchEntryFiles::DefaultFolders();
  QCOMPARE(folders.shortcuts, shortcuts.replace(QLatin1Char('~'), real_home));
  QCOMPARE(folders.autostart, autostart.replace(QLatin1Char('~'), real_home));
}

void BatchEntryFilesTest::execNamesTheProgramAShellFinds() {
  // Three files of one name: the program in lib, a link to it in bin, and an unrelated program in
  // other.
  const QString program = At(QStringLiteral("lib/quorvenex"));
  QVERIFY(QDir().mkpath(At(QStringLiteral("lib"))));
  QVERIFY(QDir().mkpath(At(QStringLiteral("bin"))));
  QVERIFY(QDir().mkpath(At(QStringLiteral("other"))));
  QVERIFY(WriteFile(program, "#!/bin/sh\n", kExecutableFile));
  // The target is relative to the folder of the link, so it leads from bin to lib/quorvenex.
  QVERIFY(QFile::link(QStringLiteral("../lib/quorvenex"), At(QStringLiteral("bin/quorvenex"))));
  QVERIFY(WriteFile(At(QStringLiteral("other/quorvenex")), "#!/bin/sh\n", kExecutableFile));

  // The guard lives only as long as the call, so each check starts from the PATH of the process.
  const auto with_path = [&](const QString& path) {
    const EnvironmentGuard guard("PATH", QFile::encodeName(path));
    return BatchEntryFiles::ProgramForExec(program);
  };
  // The path found in PATH is kept as it is, not followed to lib/quorvenex, and the slash after
  // "bin" is not doubled.
  QCOMPARE(with_path(At(QStringLiteral("bin")) + QStringLiteral("/:/usr/bin")),
           At(QStringLiteral("bin/quorvenex")));
  // Another program of that name comes first, or none is in PATH: the running one.
  QCOMPARE(with_path(At(QStringLiteral("other")) + u':' + At(QStringLiteral("bin"))), program);
  QCOMPARE(with_path(QStringLiteral("/nonexistent")), program);

  // Run through a link that another program of that name shadows in PATH: the link. A path
  // that is no link, or leads elsewhere, is not taken.
  const EnvironmentGuard guard(
      "PATH", QFile::encodeName(At(QStringLiteral("other")) + u':' + At(QStringLiteral("bin"))));
  // The second argument is the path the program was run by. It is tidied before use: "bin/../bin"
  // becomes "bin".
  QCOMPARE(BatchEntryFiles::ProgramForExec(program, At(QStringLiteral("bin/../bin/quorvenex"))),
           At(QStringLiteral("bin/quorvenex")));
  QCOMPARE(BatchEntryFiles::ProgramForExec(program, At(QStringLiteral("other/quorvenex"))),
           program);
  QCOMPARE(BatchEntryFiles::ProgramForExec(program, program), program);
  // A bare name has no folder to go by, and PATH does not help here because it finds the other
  // program first.
  QCOMPARE(BatchEntryFiles::ProgramForExec(program, QStringLiteral("quorvenex")), program);
}

QTEST_GUILESS_MAIN(BatchEntryFilesTest)
#include "batch_entry_files_test.moc"
