// The uninstaller that `cmake --install` leaves beside the program: it removes exactly what the
// installs into its prefix put there, folders they created included, and nothing else.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

// Installs the build into `prefix`; on failure warns with cmake's output.
[[nodiscard]] bool Install(const QString& prefix) {
  const ProcessRun install = InstallBuild(prefix);
  if (install.status != 0) qWarning("%s", (install.out + install.err).constData());
  return install.status == 0;
}

}  // namespace

class UninstallTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void removesExactlyWhatTheInstallsPut_data();
  void removesExactlyWhatTheInstallsPut();
  void keepsWhatBelongsToADebianPackage();
  void refusesABadRecord_data();
  void refusesABadRecord();
  void movedTreeIsUninstalledWhereItLies();

 private:
  // Each test's own temporary folder, and its canonical path.
  std::unique_ptr<QTemporaryDir> dir_;
  QString root_;
};

void UninstallTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  root_ = QFileInfo(dir_->path()).canonicalFilePath();
}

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
  QVERIFY(Make(root_, existing));
  const QStringList before = Tree(root_);
  const QString prefix_path = root_ + QLatin1Char('/') + prefix;

  for (int i = 0; i < installs; ++i) {
    QVERIFY(Install(prefix_path));
    QVERIFY(QFileInfo(prefix_path + QStringLiteral("/bin/quorvenex")).isSymLink());
    QVERIFY(QFileInfo(prefix_path + QLatin1Char('/') + QLatin1String(kUninstaller)).isExecutable());
    if (i == 0 && !earlier.isEmpty()) {
      QVERIFY(Make(prefix_path, {earlier}));
      QVERIFY(AppendToRecord(prefix_path, "file " + earlier.toUtf8()));
    }
  }

  const ProcessRun uninstall = Uninstall(prefix_path);
  QVERIFY2(uninstall.status == 0, (uninstall.out + uninstall.err).constData());
  QCOMPARE(Tree(root_), before);
}

void UninstallTest::keepsWhatBelongsToADebianPackage() {
  const QString prefix = root_ + QStringLiteral("/p");
  QVERIFY(Install(prefix));

  // A dpkg database in which one package holds the program's link and the menu folder, and another
  // package holds a path that the link's path only begins.
  const QString owned_link = prefix + QStringLiteral("/bin/quorvenex");
  const QString owned_folder = prefix + QStringLiteral("/share/applications");
  const QString admin = root_ + QStringLiteral("/dpkg");
  QVERIFY(QDir(root_).mkpath(QStringLiteral("dpkg/info")));
  QVERIFY(
      WriteFile(admin + QStringLiteral("/info/fake-pkg.list"),
                QFile::encodeName(QStringLiteral("/.\n%1\n%2\n").arg(owned_link, owned_folder))));
  QVERIFY(WriteFile(admin + QStringLiteral("/info/other.list"),
                    QFile::encodeName(owned_link + QStringLiteral("-not\n/usr/bin/true\n"))));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DPKG_ADMINDIR"), admin);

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
  const QString prefix = root_ + QStringLiteral("/p");
  QVERIFY(Install(prefix));
  QVERIFY(Make(root_, {QStringLiteral("outside")}));
  QVERIFY(AppendToRecord(prefix, line));
  const QStringList installed = Tree(root_);

  const ProcessRun uninstall = Uninstall(prefix);
  QCOMPARE(uninstall.status, 2);
  QVERIFY2(uninstall.err.contains("is not a valid entry, nothing removed: " + line),
           uninstall.err.constData());
  QCOMPARE(Tree(root_), installed);
}

void UninstallTest::movedTreeIsUninstalledWhereItLies() {
  QVERIFY(Install(root_ + QStringLiteral("/made/p")));
  QVERIFY(QDir(root_).rename(QStringLiteral("made/p"), QStringLiteral("moved")));

  const ProcessRun uninstall = Uninstall(root_ + QStringLiteral("/moved"));
  QVERIFY2(uninstall.status == 0, (uninstall.out + uninstall.err).constData());
  // The tree is gone; the folder it was made in stays, as the tree no longer lies there.
  QCOMPARE(Tree(root_), QStringList{"made/"});
}

QTEST_GUILESS_MAIN(UninstallTest)
#include "uninstall_test.moc"
