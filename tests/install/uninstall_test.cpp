// The uninstaller that `cmake --install` leaves beside the program: it removes exactly what the
// installs into its prefix put there, folders they created included, and nothing else.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "build_install.h"
#include "test_files.h"
#include "test_processes.h"

using namespace quorvenex::testing;

namespace {

constexpr char kUninstaller[] = "lib/quorvenex/uninstall";
constexpr char kRecord[] = "lib/quorvenex/uninstall.list";

// Every path below `root`, relative to it, folders with a trailing "/", links not followed.
QStringList Tree(const QString& root) {
  QStringList paths;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    QString path = QDir(root).relativeFilePath(info.filePath());
    if (info.isDir() && !info.isSymLink()) path += QLatin1Char('/');
    paths.append(path);
  }
  paths.sort();
  return paths;
}

// Makes the files and folders (trailing "/") of `paths` below `root`.
bool Make(const QString& root, const QStringList& paths) {
  const QDir dir(root);
  for (const QString& path : paths) {
    if (path.endsWith(QLatin1Char('/'))) {
      if (!dir.mkpath(path)) return false;
      continue;
    }
    if (!dir.mkpath(QFileInfo(path).path()) || !WriteFile(dir.filePath(path), "others'\n")) {
      return false;
    }
  }
  return true;
}

ProcessRun Uninstall(const QString& prefix,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return RunProcess(prefix + QLatin1Char('/') + QLatin1String(kUninstaller), {}, env, 60000);
}

bool AppendToRecord(const QString& prefix, const QByteArray& line) {
  const QString record = prefix + QLatin1Char('/') + QLatin1String(kRecord);
  return WriteFile(record, ReadFile(record) + line + '\n');
}

}  // namespace

class UninstallTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void removesExactlyWhatTheInstallsPut_data();
  void removesExactlyWhatTheInstallsPut();
  void keepsWhatBelongsToADebianPackage();
  void refusesABadRecord_data();
  void refusesABadRecord();
  void movedTreeIsUninstalledWhereItLies();

 private:
  // A temporary folder, by its canonical path.
  static QString Root(const QTemporaryDir& dir) {
    return QFileInfo(dir.path()).canonicalFilePath();
  }
};

void UninstallTest::removesExactlyWhatTheInstallsPut_data() {
  QTest::addColumn<QStringList>("existing");  // below the folder, before the first install
  QTest::addColumn<QString>("prefix");        // below the folder
  QTest::addColumn<int>("installs");
  QTest::addColumn<QString>("earlier");  // a file an earlier install put there, if any
  const QStringList others{"p/bin/", "p/share/applications/other.desktop",
                           "p/share/icons/hicolor/48x48/apps/other.png", "p/lib/other.so"};
  // The install makes the prefix and a folder above it: both go again.
  QTest::newRow("new prefix") << QStringList{} << "made/p" << 1 << QString();
  // Folders that were there stay, empty ones too, and so does everything of others.
  QTest::newRow("among others") << others << "p" << 1 << QString();
  QTest::newRow("installed twice") << others << "p" << 2 << QString();
  QTest::newRow("installed twice into a new prefix") << QStringList{} << "p" << 2 << QString();
  // A file that an earlier install put there and this one no longer installs.
  QTest::newRow("file of an earlier install")
      << others << "p" << 2 << QStringLiteral("share/quorvenex/Old.hlp");
}

void UninstallTest::removesExactlyWhatTheInstallsPut() {
  QFETCH(QStringList, existing);
  QFETCH(QString, prefix);
  QFETCH(int, installs);
  QFETCH(QString, earlier);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = Root(dir);
  QVERIFY(Make(root, existing));
  const QStringList before = Tree(root);
  const QString prefix_path = root + QLatin1Char('/') + prefix;

  for (int i = 0; i < installs; ++i) {
    const ProcessRun install = InstallBuild(prefix_path);
    QVERIFY2(install.status == 0, (install.out + install.err).constData());
    QVERIFY(QFileInfo(prefix_path + QStringLiteral("/bin/quorvenex")).isSymLink());
    QVERIFY(QFileInfo(prefix_path + QLatin1Char('/') + QLatin1String(kUninstaller)).isExecutable());
    if (i == 0 && !earlier.isEmpty()) {
      QVERIFY(Make(prefix_path, {earlier}));
      QVERIFY(AppendToRecord(prefix_path, "file " + earlier.toUtf8()));
    }
  }

  const ProcessRun uninstall = Uninstall(prefix_path);
  QVERIFY2(uninstall.status == 0, (uninstall.out + uninstall.err).constData());
  QCOMPARE(Tree(root), before);
}

void UninstallTest::keepsWhatBelongsToADebianPackage() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = Root(dir);
  const QString prefix = root + QStringLiteral("/p");
  const ProcessRun install = InstallBuild(prefix);
  QVERIFY2(install.status == 0, (install.out + install.err).constData());

  // A dpkg-query that says a package holds the program's link and the menu folder.
  const QString owned_link = prefix + QStringLiteral("/bin/quorvenex");
  const QString owned_folder = prefix + QStringLiteral("/share/applications");
  QVERIFY(QDir(root).mkpath(QStringLiteral("fakebin")));
  QVERIFY(WriteFile(root + QStringLiteral("/fakebin/owned"),
                    QFile::encodeName(owned_link + QLatin1Char('\n') + owned_folder) + '\n'));
  QVERIFY(WriteFile(root + QStringLiteral("/fakebin/dpkg-query"),
                    "#!/bin/sh\n"
                    "[ \"$1\" = -S ] || exit 2\n"
                    "shift\n"
                    "for p; do\n"
                    "  grep -qxF -- \"$p\" \"$(dirname \"$0\")/owned\" && echo \"fake-pkg: $p\"\n"
                    "done\n"
                    "exit 0\n",
                    kExecutableFile));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PATH"),
             root + QStringLiteral("/fakebin:") + env.value(QStringLiteral("PATH")));

  const ProcessRun uninstall = Uninstall(prefix, env);
  QCOMPARE(uninstall.status, 1);
  QVERIFY2(
      uninstall.err.contains(QFile::encodeName(owned_link) + ": it belongs to a Debian package"),
      uninstall.err.constData());
  QVERIFY(QFileInfo(owned_link).isSymLink());
  QVERIFY(QFileInfo(owned_folder).isDir());
  // Everything else of the install is gone.
  QCOMPARE(Tree(prefix), (QStringList{"bin/", "bin/quorvenex", "share/", "share/applications/"}));
}

void UninstallTest::refusesABadRecord_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::newRow("file above the prefix") << QByteArray("file ../outside");
  QTest::newRow("file by absolute path") << QByteArray("file /etc/hostname");
  QTest::newRow("dot-dot inside") << QByteArray("file lib/../../outside");
  QTest::newRow("folder above the prefix") << QByteArray("dir ..");
  QTest::newRow("empty part") << QByteArray("file lib//quorvenex");
  QTest::newRow("above that is not above") << QByteArray("above /etc");
  QTest::newRow("unknown entry") << QByteArray("remove everything");
}

void UninstallTest::refusesABadRecord() {
  QFETCH(QByteArray, line);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = Root(dir);
  const QString prefix = root + QStringLiteral("/p");
  const ProcessRun install = InstallBuild(prefix);
  QVERIFY2(install.status == 0, (install.out + install.err).constData());
  QVERIFY(Make(root, {QStringLiteral("outside")}));
  QVERIFY(AppendToRecord(prefix, line));
  const QStringList installed = Tree(root);

  const ProcessRun uninstall = Uninstall(prefix);
  QCOMPARE(uninstall.status, 2);
  QVERIFY2(uninstall.err.contains("is not a valid entry, nothing removed: " + line),
           uninstall.err.constData());
  QCOMPARE(Tree(root), installed);
}

void UninstallTest::movedTreeIsUninstalledWhereItLies() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = Root(dir);
  const ProcessRun install = InstallBuild(root + QStringLiteral("/made/p"));
  QVERIFY2(install.status == 0, (install.out + install.err).constData());
  QVERIFY(QDir(root).rename(QStringLiteral("made/p"), QStringLiteral("moved")));

  const ProcessRun uninstall = Uninstall(root + QStringLiteral("/moved"));
  QVERIFY2(uninstall.status == 0, (uninstall.out + uninstall.err).constData());
  // The tree is gone; the folder it was made in stays, as the tree no longer lies there.
  QCOMPARE(Tree(root), QStringList{"made/"});
}

QTEST_GUILESS_MAIN(UninstallTest)
#include "uninstall_test.moc"
