// Desktop entry files as batch items: reading the file, expanding Exec, the checks before a
// start, and real starts of .desktop items.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <errno.h>
#include <string.h>

#include <memory>

#include "platform/launch/desktop_entry.h"
#include "platform/launch/process_launcher.h"
#include "probe_record.h"
#include "test_files.h"

using quorvenex::DesktopEntry;
using quorvenex::ExecFields;
using quorvenex::ExpandedExec;
using quorvenex::PlannedStart;
using quorvenex::StartResult;
namespace process_launcher = quorvenex::process_launcher;
using namespace quorvenex::testing;

namespace {

const QString kProbe = QStringLiteral(QUORVENEX_PROBE);

// Sets PATH for one scope.
class PathGuard {
 public:
  explicit PathGuard(const QString& path) : saved_(qgetenv("PATH")) {
    qputenv("PATH", path.toLocal8Bit());
  }
  ~PathGuard() { qputenv("PATH", saved_); }
  PathGuard(const PathGuard&) = delete;
  PathGuard& operator=(const PathGuard&) = delete;

 private:
  QByteArray saved_;
};

}  // namespace

class DesktopEntryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void readsOnlyDesktopEntries_data();
  void readsOnlyDesktopEntries();
  void expandsExec_data();
  void expandsExec();
  void checksBeforeStarting_data();
  void checksBeforeStarting();
  void describesTheStart();
  void startsTheApplicationInItsFolder();
  void startsOrFailsByContent_data();
  void startsOrFailsByContent();

 private:
  QString At(QString text) const {
    return text.replace(QLatin1Char('@'), dir_->path()).replace(QStringLiteral("$PROBE"), kProbe);
  }

  std::unique_ptr<QTemporaryDir> dir_;
};

void DesktopEntryTest::initTestCase() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QDir root(dir_->path());
  for (const char* folder : {"bin", "plain", "xterm", "entries", "work dir", "out"}) {
    QVERIFY(root.mkpath(QString::fromLatin1(folder)));
  }
  const QByteArray script = "#!/bin/sh\nexit 0\n";
  QVERIFY(WriteFile(At("@/bin/tool"), script, kExecutableFile));
  QVERIFY(WriteFile(At("@/bin/x-terminal-emulator"), script, kExecutableFile));
  QVERIFY(WriteFile(At("@/bin/xterm"), script, kExecutableFile));
  QVERIFY(WriteFile(At("@/plain/tool"), script, kExecutableFile));
  QVERIFY(WriteFile(At("@/plain/notexec"), script, kPlainFile));
  QVERIFY(WriteFile(At("@/xterm/xterm"), script, kExecutableFile));

  const QByteArray probe = kProbe.toUtf8();
  QVERIFY(WriteFile(At("@/entries/My App.desktop"),
                    "# A hand-written entry\n\n[Desktop Entry]\nType=Application\nName=My App\n"
                    "Exec=\"" +
                        probe + "\" --first %F --last\nPath=" + At("@/work dir").toUtf8() +
                        "\n\n[Desktop Action other]\nExec=/nonexistent\n",
                    kPlainFile));
  // Named like an entry, but a program: the content decides.
  QVERIFY(WriteFile(At("@/entries/run.desktop"), script, kExecutableFile));
  QVERIFY(WriteFile(At("@/entries/notes.desktop"), "just some notes\n", kPlainFile));
  QVERIFY(WriteFile(At("@/entries/hidden.desktop"),
                    "[Desktop Entry]\nType=Application\nExec=" + probe + "\nHidden=true\n",
                    kPlainFile));
  QVERIFY(WriteFile(At("@/entries/link.desktop"),
                    "[Desktop Entry]\nType=Link\nURL=https://example.org/\n", kPlainFile));
  QVERIFY(WriteFile(At("@/entries/missing.desktop"),
                    "[Desktop Entry]\nType=Application\nExec=/nonexistent/program %f\n",
                    kPlainFile));
  QVERIFY(WriteFile(At("@/entries/nofolder.desktop"),
                    "[Desktop Entry]\nType=Application\nExec=" + probe +
                        "\nPath=" + At("@/no such folder").toUtf8() + "\n",
                    kPlainFile));
}

void DesktopEntryTest::readsOnlyDesktopEntries_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("entry");
  QTest::addColumn<QString>("exec");

  QTest::newRow("first group") << QByteArray("[Desktop Entry]\nExec=a\n") << true << "a";
  QTest::newRow("comments and blank lines first, blanks around =")
      << QByteArray("# by hand\n\n  \n[Desktop Entry]\nExec = a b \n") << true << "a b";
  QTest::newRow("CRLF line ends") << QByteArray("[Desktop Entry]\r\nExec=a\r\n") << true << "a";
  QTest::newRow("keys of later groups are not the entry's")
      << QByteArray("[Desktop Entry]\nName=A\n[Desktop Action x]\nExec=b\n") << true << "";
  QTest::newRow("a repeated key keeps its first value")
      << QByteArray("[Desktop Entry]\nExec=a\nExec=b\n") << true << "a";
  QTest::newRow("localized keys are other keys")
      << QByteArray("[Desktop Entry]\nExec[de]=x\nExec=a\n") << true << "a";
  QTest::newRow("another group first")
      << QByteArray("[Desktop Action new]\nExec=x\n[Desktop Entry]\nExec=a\n") << false << "";
  QTest::newRow("no group") << QByteArray("Exec=a\n") << false << "";
  QTest::newRow("a script") << QByteArray("#!/bin/sh\nexec a\n") << false << "";
  QTest::newRow("empty") << QByteArray() << false << "";
}

void DesktopEntryTest::readsOnlyDesktopEntries() {
  QFETCH(QByteArray, text);
  QFETCH(bool, entry);
  QFETCH(QString, exec);

  const std::optional<DesktopEntry> parsed = DesktopEntry::Parse(text);
  QCOMPARE(parsed.has_value(), entry);
  if (parsed) QCOMPARE(parsed->Value(QStringLiteral("Exec")), exec);
}

void DesktopEntryTest::expandsExec_data() {
  QTest::addColumn<QString>("exec");  // as written in the file
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("icon");
  QTest::addColumn<QStringList>("argv");
  QTest::addColumn<QString>("error");

  const QStringList none;
  QTest::newRow("words") << "/bin/app --flag  x" << none << ""
                         << QStringList{"/bin/app", "--flag", "x"} << "";
  QTest::newRow("quoted program and argument")
      << R"("/opt/My App/run" "two words" x)" << none << ""
      << QStringList{"/opt/My App/run", "two words", "x"} << "";
  // In the file, \\ stands for one backslash before the quoting is undone: "\\\\" is one.
  QTest::newRow("escapes inside quotes")
      << R"(/bin/app "say \"hi\"" "\$HOME" "\`id\`" "back\\\\slash" "a\\b")" << none << ""
      << QStringList{"/bin/app", "say \"hi\"", "$HOME", "`id`", "back\\slash", "a\\b"} << "";
  QTest::newRow("empty quoted argument")
      << R"(/bin/app "" x)" << none << "" << QStringList{"/bin/app", "", "x"} << "";
  QTest::newRow("string escapes come before the splitting")
      << R"(/bin/app a\sb\tc)" << none << "" << QStringList{"/bin/app", "a", "b", "c"} << "";
  QTest::newRow("single quotes as a shell has them")
      << "sh -c 'echo \"$1\"' x" << none << "" << QStringList{"sh", "-c", "echo \"$1\"", "x"} << "";
  QTest::newRow("%% is a percent sign") << "/bin/app 100%% --rate=5%%" << none << ""
                                        << QStringList{"/bin/app", "100%", "--rate=5%"} << "";
  QTest::newRow("%f without files is dropped")
      << "/bin/app %f --end" << none << "" << QStringList{"/bin/app", "--end"} << "";
  QTest::newRow("%f takes the first file")
      << "/bin/app %f" << QStringList{"a b", "c"} << "" << QStringList{"/bin/app", "a b"} << "";
  QTest::newRow("%u takes the first file")
      << "/bin/app %u" << QStringList{"a", "c"} << "" << QStringList{"/bin/app", "a"} << "";
  QTest::newRow("%F takes every file")
      << "/bin/app -o %F --end" << QStringList{"a", "b c", "d"} << ""
      << QStringList{"/bin/app", "-o", "a", "b c", "d", "--end"} << "";
  QTest::newRow("%U without files") << "/bin/app %U" << none << "" << QStringList{"/bin/app"} << "";
  QTest::newRow("code inside an argument") << "/bin/app --file=%f" << QStringList{"a", "b"} << ""
                                           << QStringList{"/bin/app", "--file=a"} << "";
  QTest::newRow("code inside an argument, no file")
      << "/bin/app --file=%f" << none << "" << QStringList{"/bin/app", "--file="} << "";
  QTest::newRow("files are appended when Exec takes none")
      << "/bin/app -x" << QStringList{"a", "b"} << "" << QStringList{"/bin/app", "-x", "a", "b"}
      << "";
  QTest::newRow("%i with an icon")
      << "/bin/app %i" << none << "app-icon" << QStringList{"/bin/app", "--icon", "app-icon"} << "";
  QTest::newRow("%i without an icon")
      << "/bin/app %i -x" << none << "" << QStringList{"/bin/app", "-x"} << "";
  QTest::newRow("%c and %k") << "/bin/app --title %c --entry=%k" << none << ""
                             << QStringList{"/bin/app", "--title", "My App",
                                            "--entry=/apps/my.desktop"}
                             << "";
  QTest::newRow("codes in quotes") << R"(/bin/app "%c: %f")" << QStringList{"a"} << ""
                                   << QStringList{"/bin/app", "My App: a"} << "";
  QTest::newRow("deprecated codes are dropped")
      << "/bin/app %d %D %n %N %v %m -x%m" << none << "" << QStringList{"/bin/app", "-x"} << "";
  QTest::newRow("unknown code") << "/bin/app %x" << none << "" << none << "unknown field code %x";
  QTest::newRow("lone percent sign")
      << "/bin/app 50%" << none << "" << none << "unknown field code";
  QTest::newRow("unclosed quote") << R"(/bin/app "open)" << none << "" << none << "unclosed quote";
  QTest::newRow("nothing but a code") << "%f %i" << none << "" << none << "names no program";
}

void DesktopEntryTest::expandsExec() {
  QFETCH(QString, exec);
  QFETCH(QStringList, files);
  QFETCH(QString, icon);
  QFETCH(QStringList, argv);
  QFETCH(QString, error);

  const std::optional<DesktopEntry> entry =
      DesktopEntry::Parse("[Desktop Entry]\nExec=" + exec.toUtf8() + '\n');
  QVERIFY(entry.has_value());
  const ExpandedExec got = DesktopEntry::ExpandExec(
      entry->Value(QStringLiteral("Exec")),
      ExecFields{files, icon, QStringLiteral("My App"), QStringLiteral("/apps/my.desktop")});
  if (error.isEmpty()) {
    QVERIFY2(got.ok, qPrintable(got.error));
    QCOMPARE(got.argv, argv);
  } else {
    QVERIFY(!got.ok);
    QVERIFY2(got.error.contains(error), qPrintable(got.error));
  }
}

void DesktopEntryTest::checksBeforeStarting_data() {
  QTest::addColumn<QString>("body");  // after [Desktop Entry]
  QTest::addColumn<QString>("path");  // PATH
  QTest::addColumn<QString>("executable");
  QTest::addColumn<QStringList>("argv");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("error");

  const QStringList none;
  QTest::newRow("program looked up in PATH")
      << "Type=Application\nExec=tool -a %f\n"
      << "@/plain"
      << "@/plain/tool" << QStringList{"tool", "-a", "doc.txt"} << ""
      << "";
  QTest::newRow("program with a folder is taken as written")
      << "Type=Application\nExec=/opt/x/run\n"
      << "@/plain"
      << "/opt/x/run" << QStringList{"/opt/x/run", "doc.txt"} << ""
      << "";
  QTest::newRow("program with a relative folder is refused")
      << "Type=Application\nExec=plain/tool\n"
      << "@/plain"
      << "" << QStringList{} << ""
      << "plain/tool: a relative path names no program";
  QTest::newRow("Path is the working folder")
      << "Type=Application\nExec=tool\nPath=/srv/work dir\n"
      << "@/plain"
      << "@/plain/tool" << QStringList{"tool", "doc.txt"} << "/srv/work dir"
      << "";
  QTest::newRow("Terminal=true runs x-terminal-emulator")
      << "Type=Application\nExec=tool -a\nTerminal=true\n"
      << "@/bin"
      << "@/bin/x-terminal-emulator"
      << QStringList{"@/bin/x-terminal-emulator", "-e", "@/bin/tool", "-a", "doc.txt"} << ""
      << "";
  QTest::newRow("Terminal=true falls back to xterm")
      << "Type=Application\nExec=tool\nTerminal=true\n"
      << "@/plain:@/xterm"
      << "@/xterm/xterm" << QStringList{"@/xterm/xterm", "-e", "@/plain/tool", "doc.txt"} << ""
      << "";
  QTest::newRow("Terminal=true without a terminal")
      << "Type=Application\nExec=tool\nTerminal=true\n"
      << "@/plain"
      << "" << none << ""
      << "no terminal emulator";
  QTest::newRow("Terminal=false") << "Type=Application\nExec=tool\nTerminal=false\n"
                                  << "@/bin"
                                  << "@/bin/tool" << QStringList{"tool", "doc.txt"} << ""
                                  << "";
  QTest::newRow("TryExec installed") << "Type=Application\nTryExec=tool\nExec=tool\n"
                                     << "@/plain"
                                     << "@/plain/tool" << QStringList{"tool", "doc.txt"} << ""
                                     << "";
  QTest::newRow("TryExec missing") << "Type=Application\nTryExec=other\nExec=tool\n"
                                   << "@/plain"
                                   << "" << none << ""
                                   << "other (TryExec)";
  QTest::newRow("TryExec not executable")
      << "Type=Application\nTryExec=@/plain/notexec\nExec=tool\n"
      << "@/plain"
      << "" << none << ""
      << "(TryExec)";
  QTest::newRow("program not in PATH") << "Type=Application\nExec=other -x\n"
                                       << "@/plain"
                                       << "" << none << ""
                                       << "other: no such program in PATH";
  QTest::newRow("Type=Link") << "Type=Link\nURL=https://example.org/\nExec=tool\n"
                             << "@/plain"
                             << "" << none << ""
                             << "of type \"Link\"";
  QTest::newRow("no Type") << "Exec=tool\n"
                           << "@/plain"
                           << "" << none << ""
                           << "no Type";
  QTest::newRow("Hidden=true") << "Type=Application\nExec=tool\nHidden=true\n"
                               << "@/plain"
                               << "" << none << ""
                               << "hidden";
  QTest::newRow("Hidden=false") << "Type=Application\nExec=tool\nHidden=false\n"
                                << "@/plain"
                                << "@/plain/tool" << QStringList{"tool", "doc.txt"} << ""
                                << "";
  QTest::newRow("no Exec") << "Type=Application\nName=Nothing\n"
                           << "@/plain"
                           << "" << none << ""
                           << "no Exec";
}

void DesktopEntryTest::checksBeforeStarting() {
  QFETCH(QString, body);
  QFETCH(QString, path);
  QFETCH(QString, executable);
  QFETCH(QStringList, argv);
  QFETCH(QString, folder);
  QFETCH(QString, error);

  const PathGuard guard(At(path));
  const std::optional<DesktopEntry> entry =
      DesktopEntry::Parse("[Desktop Entry]\n" + At(body).toUtf8());
  QVERIFY(entry.has_value());
  const PlannedStart launch =
      entry->Launch(QStringLiteral("/apps/e.desktop"), {QStringLiteral("doc.txt")});
  if (!error.isEmpty()) {
    QVERIFY2(launch.error.contains(error), qPrintable(launch.error));
    return;
  }
  QCOMPARE(launch.error, QString());
  QCOMPARE(launch.options.File(), At(executable));
  QStringList expected;
  for (const QString& argument : argv) expected.append(At(argument));
  QCOMPARE(launch.options.argv, expected);
  QCOMPARE(launch.options.working_folder, folder);
}

void DesktopEntryTest::describesTheStart() {
  const PathGuard guard(At(QStringLiteral("@/bin")));
  const std::optional<DesktopEntry> entry = DesktopEntry::Parse(
      "[Desktop Entry]\nType=Application\nName=Text Editor\nIcon=accessories-text-editor\n"
      "StartupWMClass=Editor\nStartupNotify=false\nExec=tool\n");
  QVERIFY(entry.has_value());
  PlannedStart launch = entry->Launch(QString(), {});
  QCOMPARE(launch.error, QString());
  QCOMPARE(launch.options.info.executable, At(QStringLiteral("@/bin/tool")));
  QCOMPARE(launch.options.info.name, QStringLiteral("Text Editor"));
  QCOMPARE(launch.options.info.icon, QStringLiteral("accessories-text-editor"));
  QCOMPARE(launch.options.info.wm_class, QStringLiteral("Editor"));
  QVERIFY(!launch.options.info.notify);

  // Without a Name, the program's; in a terminal, the terminal is what runs.
  launch = DesktopEntry::Parse("[Desktop Entry]\nType=Application\nExec=tool\nTerminal=true\n")
               ->Launch(QString(), {});
  QCOMPARE(launch.error, QString());
  QCOMPARE(launch.options.info.name, QStringLiteral("tool"));
  QCOMPARE(launch.options.info.executable, At(QStringLiteral("@/bin/x-terminal-emulator")));
  QVERIFY(launch.options.info.notify);
}

void DesktopEntryTest::startsTheApplicationInItsFolder() {
  const QString out = At(QStringLiteral("@/out/my-app"));
  qputenv("QUORVENEX_PROBE_RECORD", out.toLocal8Bit());
  const StartResult result = process_launcher::StartCommandLine(
      At(QStringLiteral("@/entries/My App.desktop one 'two words'")), nullptr);
  qunsetenv("QUORVENEX_PROBE_RECORD");
  QCOMPARE(result.failures, QStringList());
  QVERIFY(WaitForFile(out));

  const ProbeRecord record = ReadProbeRecord(out);
  QCOMPARE(record.argv, (QStringList{kProbe, "--first", "one", "two words", "--last"}));
  QCOMPARE(record.fields.value(QStringLiteral("cwd")), At(QStringLiteral("@/work dir")));
}

void DesktopEntryTest::startsOrFailsByContent_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("reason");  // empty: started

  QTest::newRow("a program named .desktop runs") << "@/entries/run.desktop --flag"
                                                 << "";
  QTest::newRow("a text named .desktop is no program")
      << "@/entries/notes.desktop" << QString::fromLocal8Bit(strerror(EACCES));
  QTest::newRow("hidden entry") << "@/entries/hidden.desktop"
                                << "hidden";
  QTest::newRow("link entry") << "@/entries/link.desktop"
                              << "not an application";
  QTest::newRow("missing program")
      << "@/entries/missing.desktop file.txt" << QString::fromLocal8Bit(strerror(ENOENT));
  QTest::newRow("missing working folder") << "@/entries/nofolder.desktop"
                                          << "@/no such folder (working folder)";
}

void DesktopEntryTest::startsOrFailsByContent() {
  QFETCH(QString, command);
  QFETCH(QString, reason);

  const StartResult result = process_launcher::StartCommandLine(At(command), nullptr);
  if (reason.isEmpty()) {
    QCOMPARE(result.failures, QStringList());
    QCOMPARE(result.started, 1);
  } else {
    QCOMPARE(result.started, 0);
    QCOMPARE(result.failures.size(), 1);
    QVERIFY2(result.failures[0].contains(At(reason)), qPrintable(result.failures[0]));
  }
}

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "desktop_entry_test.moc"
