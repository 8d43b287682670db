// Installs the build into a temporary prefix with `cmake --install` and checks the result:
// the program's folder, the bin link, the desktop files, and the installed program itself in
// command-line mode and in window mode.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <unistd.h>

#include "app/help_file.h"
#include "build_install.h"
#include "test_files.h"
#include "test_processes.h"

using namespace quorvenex::testing;

namespace {

constexpr char kPkgDir[] = "lib/quorvenex";

// The target of a symbolic link exactly as stored, without resolving it.
QByteArray LinkTarget(const QString& path) {
  char buffer[4096];
  const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
  return length > 0 ? QByteArray(buffer, static_cast<int>(length)) : QByteArray();
}

// Width and height from a PNG's IHDR chunk, or (0, 0) when the bytes are not a PNG.
QSize PngSize(const QByteArray& png) {
  if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR") {
    return QSize();
  }
  const auto be32 = [&png](int at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<quint8>(png[at + i]);
    return static_cast<int>(value);
  };
  return QSize(be32(16), be32(20));
}

// The value of `key` in the [Desktop Entry] group of a desktop file's text.
QString DesktopValue(const QByteArray& text, const QString& key) {
  const QRegularExpression line(
      QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral("=(.*)$"),
      QRegularExpression::MultilineOption);
  return line.match(QString::fromUtf8(text)).captured(1).trimmed();
}

// Runs `program` to its end.
ProcessRun RunProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return RunProcess(program, arguments, env, 90000);
}

}  // namespace

class InstallLayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void programFilesAreInstalled_data();
  void programFilesAreInstalled();
  void binLinksRelativelyToTheProgram();
  void nothingPointsIntoTheBuildTree();
  void desktopFilesAreInstalled_data();
  void desktopFilesAreInstalled();
  void desktopFilesNameWhatIsInstalled();
  void installedProgramRunsABatch();
  void installedCompletionAsksTheInstalledProgram();
  void installedProgramLoadsItsModuleAndFindsItsHelp();
  void installedProgramFindsItsTranslations();
  void installedMenuEntryAndMetainfoAreTranslated();

 private:
  QString Prefixed(const QString& relative) const { return prefix_ + QLatin1Char('/') + relative; }
  QString PkgFile(const QString& name) const {
    return Prefixed(QLatin1String(kPkgDir) + QLatin1Char('/') + name);
  }
  // The environment of an installed program: its own settings folder and no display.
  QProcessEnvironment ProgramEnvironment(const QString& config_home) const;

  std::unique_ptr<QTemporaryDir> dir_;
  QString prefix_;
};

void InstallLayoutTest::initTestCase() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  // Canonical, so that it compares with what /proc shows of the installed program.
  prefix_ = QFileInfo(dir_->path()).canonicalFilePath() + QStringLiteral("/prefix");
  const ProcessRun install = InstallBuild(prefix_);
  QVERIFY2(install.status == 0, (install.out + install.err).constData());
}

QProcessEnvironment InstallLayoutTest::ProgramEnvironment(const QString& config_home) const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home);
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  return env;
}

void InstallLayoutTest::programFilesAreInstalled_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("runs");
  QTest::newRow("program") << QStringLiteral("lib/quorvenex/quorvenex") << true;
  QTest::newRow("help viewer") << QStringLiteral("lib/quorvenex/quorvenex-help") << true;
  QTest::newRow("window module") << QStringLiteral("lib/quorvenex/libquorvenex-gui.so") << false;
  // Data that is the same on every architecture.
  QTest::newRow("help file") << QStringLiteral("share/quorvenex/Quorvenex.hlp") << false;
  for (const char* language : {"de", "es", "fr"}) {
    QTest::addRow("%s translation", language)
        << QStringLiteral("share/quorvenex/translations/quorvenex_%1.qm")
               .arg(QLatin1String(language))
        << false;
    QTest::addRow("%s help file", language)
        << QStringLiteral("share/quorvenex/Quorvenex_%1.hlp").arg(QLatin1String(language)) << false;
  }
}

void InstallLayoutTest::programFilesAreInstalled() {
  QFETCH(QString, path);
  QFETCH(bool, runs);
  const QFileInfo installed(Prefixed(path));
  QVERIFY2(installed.isFile() && !installed.isSymLink(), qPrintable(installed.filePath()));
  if (runs) QVERIFY(installed.isExecutable());
  // The help file installed is the one the build shows, not a stale copy, and there is no
  // other one beside the program.
  if (path.endsWith(QLatin1String(".hlp"))) {
    QCOMPARE(ReadFile(installed.filePath()),
             ReadFile(QStringLiteral(QUORVENEX_BUILD_DIR "/bin/") + installed.fileName()));
    QVERIFY(!QFile::exists(PkgFile(installed.fileName())));
  }
}

void InstallLayoutTest::binLinksRelativelyToTheProgram() {
  const QString link = Prefixed(QStringLiteral("bin/quorvenex"));
  QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
  QCOMPARE(LinkTarget(link), QByteArray("../lib/quorvenex/quorvenex"));
  QCOMPARE(QFileInfo(link).canonicalFilePath(), PkgFile(QStringLiteral("quorvenex")));
}

void InstallLayoutTest::nothingPointsIntoTheBuildTree() {
  const QString build = QFileInfo(QStringLiteral(QUORVENEX_BUILD_DIR)).canonicalFilePath();
  for (const QString& name : {QStringLiteral("quorvenex"), QStringLiteral("quorvenex-help"),
                              QStringLiteral("libquorvenex-gui.so")}) {
    const QString path = PkgFile(name);
    const ProcessRun dynamic = RunProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), path});
    if (dynamic.status == -1) QSKIP("readelf is not available");
    QCOMPARE(dynamic.status, 0);
    for (const QByteArray& line : dynamic.out.split('\n')) {
      if (line.contains("RPATH") || line.contains("RUNPATH")) {
        QVERIFY2(!line.contains(build.toUtf8()), line.constData());
      }
    }
    const ProcessRun libraries = RunProgram(QStringLiteral("ldd"), {path});
    if (libraries.status == -1) QSKIP("ldd is not available");
    QCOMPARE(libraries.status, 0);
    QVERIFY2(!libraries.out.contains("not found"), libraries.out.constData());
    QVERIFY2(!libraries.out.contains(build.toUtf8()), libraries.out.constData());
  }
}

void InstallLayoutTest::desktopFilesAreInstalled_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("icon_size");  // 0: not a PNG icon
  QTest::newRow("desktop entry") << QStringLiteral("share/applications/quorvenex.desktop") << 0;
  QTest::newRow("metainfo") << QStringLiteral(
                                   "share/metainfo/io.github.quorvenex.quorvenex.metainfo.xml")
                            << 0;
  QTest::newRow("manual page") << QStringLiteral("share/man/man1/quorvenex.1.gz") << 0;
  QTest::newRow("bash completion")
      << QStringLiteral("share/bash-completion/completions/quorvenex") << 0;
  QTest::newRow("scalable icon") << QStringLiteral(
                                        "share/icons/hicolor/scalable/apps/quorvenex.svg")
                                 << 0;
  // Every size the sources draw the icon at.
  const QDir icons(QStringLiteral(QUORVENEX_ICON_DIR));
  const QRegularExpression sized(QStringLiteral("^quorvenex-(\\d+)\\.png$"));
  int found = 0;
  for (const QString& file : icons.entryList({QStringLiteral("quorvenex-*.png")}, QDir::Files)) {
    const QRegularExpressionMatch match = sized.match(file);
    if (!match.hasMatch()) continue;
    const int size = match.captured(1).toInt();
    QTest::addRow("icon %d", size)
        << QStringLiteral("share/icons/hicolor/%1x%1/apps/quorvenex.png").arg(size) << size;
    ++found;
  }
  QVERIFY2(found > 0, QUORVENEX_ICON_DIR);
}

void InstallLayoutTest::desktopFilesAreInstalled() {
  QFETCH(QString, path);
  QFETCH(int, icon_size);
  const QByteArray bytes = ReadFile(Prefixed(path));
  QVERIFY2(!bytes.isEmpty(), qPrintable(path));
  if (path.endsWith(QLatin1String(".gz"))) QVERIFY(bytes.startsWith("\x1f\x8b"));
  if (icon_size > 0) QCOMPARE(PngSize(bytes), QSize(icon_size, icon_size));
}

void InstallLayoutTest::desktopFilesNameWhatIsInstalled() {
  const QByteArray entry =
      ReadFile(Prefixed(QStringLiteral("share/applications/quorvenex.desktop")));
  // Exec names the installed command by name, found on PATH under any prefix; Icon names the
  // theme's icon.
  const QString exec = DesktopValue(entry, QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
  QCOMPARE(exec, QStringLiteral("quorvenex"));
  QVERIFY(QFileInfo(Prefixed(QStringLiteral("bin/") + exec)).isExecutable());
  const QString icon = DesktopValue(entry, QStringLiteral("Icon"));
  QVERIFY2(
      QFile::exists(Prefixed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))),
      qPrintable(icon));
  // The metainfo's launchable is the installed desktop entry.
  const QString metainfo = QString::fromUtf8(ReadFile(
      Prefixed(QStringLiteral("share/metainfo/io.github.quorvenex.quorvenex.metainfo.xml"))));
  const QRegularExpression launchable(
      QStringLiteral("<launchable type=\"desktop-id\">([^<]+)</launchable>"));
  const QString desktop_id = launchable.match(metainfo).captured(1);
  QVERIFY2(!desktop_id.isEmpty(), qPrintable(metainfo));
  QVERIFY2(QFile::exists(Prefixed(QStringLiteral("share/applications/") + desktop_id)),
           qPrintable(desktop_id));
}

void InstallLayoutTest::installedProgramRunsABatch() {
  QTemporaryDir home;
  QVERIFY(home.isValid());
  QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config/Quorvenex")));
  const QString script = home.path() + QStringLiteral("/item.sh");
  const QString out = home.path() + QStringLiteral("/ran");
  // Writes its argument through a temporary name, so that the test never reads half a file.
  QVERIFY(WriteFile(script,
                    "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"" +
                        QFile::encodeName(out) + "\"\n",
                    kExecutableFile));
  QVERIFY(WriteFile(home.path() + QStringLiteral("/config/Quorvenex/settings.ini"),
                    "[Program]\nNumBatches=1\nBatch1=Install Check\n"
                    "[Install Check]\nNumItems=1\nItem1=" +
                        QFile::encodeName(script) + " started\n"));

  const ProcessRun run = RunProgram(Prefixed(QStringLiteral("bin/quorvenex")),
                                    {QStringLiteral("install"), QStringLiteral("check")},
                                    ProgramEnvironment(home.path() + QStringLiteral("/config")));
  QVERIFY2(run.status == 0, run.err.constData());
  QVERIFY(WaitForFile(out));
  QCOMPARE(ReadFile(out), QByteArray("started\n"));
}

void InstallLayoutTest::installedCompletionAsksTheInstalledProgram() {
  QTemporaryDir home;
  QVERIFY(home.isValid());
  QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config/Quorvenex")));
  QVERIFY(WriteFile(home.path() + QStringLiteral("/config/Quorvenex/settings.ini"),
                    "[Program]\nNumBatches=2\nBatch1=Install Check\nBatch2=Other\n"));
  // bash completes the second word of "Install Check" from the installed program.
  const ProcessRun run = RunProgram(
      QStringLiteral("bash"),
      {QStringLiteral("-c"),
       QStringLiteral("source /usr/share/bash-completion/bash_completion; source \"$1\"; "
                      "COMP_WORDS=(\"$2\" Install C); COMP_CWORD=2; "
                      "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; "
                      "_quorvenex \"$2\" C; printf '%s\\n' \"${COMPREPLY[@]}\""),
       QStringLiteral("bash"),
       Prefixed(QStringLiteral("share/bash-completion/completions/quorvenex")),
       Prefixed(QStringLiteral("bin/quorvenex"))},
      ProgramEnvironment(home.path() + QStringLiteral("/config")));
  QVERIFY2(run.status == 0, run.err.constData());
  QCOMPARE(run.out, QByteArray("Check\n"));
}

void InstallLayoutTest::installedProgramLoadsItsModuleAndFindsItsHelp() {
  QTemporaryDir home;
  QVERIFY(home.isValid());
  QProcessEnvironment env = ProgramEnvironment(home.path() + QStringLiteral("/config"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(Prefixed(QStringLiteral("bin/quorvenex")), {});
  QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
  const QString proc = QStringLiteral("/proc/%1/").arg(process.processId());

  // The window is up once the installed module is mapped and SIGTERM is caught, which the
  // window installs to run its shutdown sequence.
  const QByteArray module = QFile::encodeName(PkgFile(QStringLiteral("libquorvenex-gui.so")));
  const auto window_up = [&] {
    if (!ReadFile(proc + QStringLiteral("maps")).contains(module)) return false;
    for (const QByteArray& line : ReadFile(proc + QStringLiteral("status")).split('\n')) {
      if (line.startsWith("SigCgt:")) {
        const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
        return (caught & (quint64{1} << (SIGTERM - 1))) != 0;
      }
    }
    return false;
  };
  QDeadlineTimer deadline(30000);
  while (!window_up() && process.state() == QProcess::Running && !deadline.hasExpired()) {
    process.waitForFinished(20);
  }
  QVERIFY2(process.state() == QProcess::Running && window_up(),
           process.readAllStandardError().constData());

  // The help file is looked up from the folder of the resolved /proc/self/exe, and found under
  // the prefix's share/.
  const QString exe = QFile::decodeName(LinkTarget(proc + QStringLiteral("exe")));
  QCOMPARE(quorvenex::LocateHelpFile(QFileInfo(exe).path()),
           Prefixed(QStringLiteral("share/quorvenex/Quorvenex.hlp")));

  process.terminate();
  QVERIFY(process.waitForFinished(30000));
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
  QVERIFY(ReadFile(home.path() + QStringLiteral("/config/Quorvenex/settings.ini"))
              .contains("[Program]"));
}

void InstallLayoutTest::installedProgramFindsItsTranslations() {
  QTemporaryDir home;
  QVERIFY(home.isValid());
  QProcessEnvironment env = ProgramEnvironment(home.path());
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_ES.UTF-8"));
  const ProcessRun run =
      RunProgram(Prefixed(QStringLiteral("bin/quorvenex")), {QStringLiteral("--help")}, env);
  QVERIFY2(run.status == 0, run.err.constData());
  QVERIFY2(run.out.startsWith("Uso: quorvenex [NOMBRE...]\n"), run.out.constData());
}

void InstallLayoutTest::installedMenuEntryAndMetainfoAreTranslated() {
  const QString entry_path = Prefixed(QStringLiteral("share/applications/quorvenex.desktop"));
  const QString metainfo_path =
      Prefixed(QStringLiteral("share/metainfo/io.github.quorvenex.quorvenex.metainfo.xml"));
  const QByteArray entry = ReadFile(entry_path);
  const QString metainfo = QString::fromUtf8(ReadFile(metainfo_path));
  for (const char* code : {"de", "es", "fr"}) {
    const QString language = QString::fromLatin1(code);
    for (const char* name : {"GenericName", "Comment", "Keywords"}) {
      const QString key = QString::fromLatin1(name);
      const QString english = DesktopValue(entry, key);
      const QString translated = DesktopValue(entry, key + u'[' + language + u']');
      QVERIFY2(!translated.isEmpty() && translated != english, qPrintable(key + language));
    }
    QVERIFY2(metainfo.contains(QStringLiteral("<summary xml:lang=\"%1\">").arg(language)),
             qPrintable(language));
    QCOMPARE(metainfo.count(QStringLiteral("<p xml:lang=\"%1\">").arg(language)),
             metainfo.count(QStringLiteral("<p>")));
  }
  // Both as the desktop and the software centres read them.
  const ProcessRun desktop = RunProgram(QStringLiteral("desktop-file-validate"), {entry_path});
  QVERIFY2(desktop.status == 0 && desktop.out.isEmpty(), desktop.out.constData());
  const ProcessRun appstream = RunProgram(QStringLiteral("appstreamcli"),
                                          {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                           QStringLiteral("--pedantic"), metainfo_path});
  QVERIFY2(appstream.status == 0, appstream.out.constData());
}

QTEST_GUILESS_MAIN(InstallLayoutTest)
#include "install_layout_test.moc"
