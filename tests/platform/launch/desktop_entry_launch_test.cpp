// Desktop entry files as batch items: one table of entries and items with the starts they
// stand for (argument vectors, file run, working folder) or the reason they are refused; the
// translated name in what is started; and real starts of .desktop items through the recording
// probe.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <errno.h>
#include <string.h>

#include <memory>

#include "environment_guard.h"
#include "platform/launch/desktop_entry_launch.h"
#include "platform/launch/process_launcher.h"
#include "probe_record.h"
#include "test_files.h"

using quorvenex::DesktopEntry;
using quorvenex::PlannedStart;
using quorvenex::StartResult;
using namespace quorvenex::testing;
namespace process_launcher = quorvenex::process_launcher;

namespace {

// Set by the build as a string literal; without that define the test does not compile.
const QString kProbe = QStringLiteral(QUORVENEX_PROBE);

// An application entry named "My App" with the icon "app-icon" and `lines` after.
QByteArray App(const QByteArray& lines) {
  // `lines` goes into the [Desktop Entry] group until it opens another one, and must bring its own
  // line ends. Rows that need no Icon or no Type write the whole file themselves instead.
  return "[Desktop Entry]\nType=Application\nName=My App\nIcon=app-icon\n" + lines;
}

}  // namespace

// Works at three depths. plansStarts writes an entry file and compares what process_launcher::Plan
// returns; two tests call LaunchDesktopEntry on entries parsed from memory; the others go through
// StartCommandLine. Tests that inspect the started program name a file or folder in
// QUORVENEX_PROBE_RECORD before the start and read back what the probe wrote there. All share the
// tree from initTestCase, so each recording test uses its own name under out/.
class DesktopEntryLaunchTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();
  void plansStarts_data();
  void plansStarts();
  void usesTheTranslatedName();
  void describesTheStart();
  void startsTheApplicationInItsFolder();
  void startsOncePerFile();
  void startsTheFilesItCanTake();
  void argumentsKeepTheirBytes();
  void startsOrFailsByContent_data();
  void startsOrFailsByContent();

 private:
  // The probe's path goes in second, so an '@' inside it is not expanded.
  QString At(QString text) const {
    return text.replace(QLatin1Char('@'), dir_->path()).replace(QStringLiteral("$PROBE"), kProbe);
  }
  // Passes through QString, which replaces bytes that are not valid UTF-8. Content that tests raw
  // bytes must therefore not go through here.
  QByteArray At(const QByteArray& text) const { return At(QString::fromUtf8(text)).toUtf8(); }

  std::unique_ptr<QTemporaryDir> dir_;
  // The folder to return to in cleanup().
  QString saved_cwd_;
};

void DesktopEntryLaunchTest::initTestCase() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QDir root(dir_->path());
  // Three folders serve as different PATHs: bin holds tool and both terminals, plain holds tool
  // but no terminal, and xterm holds xterm alone. The Terminal=true rows combine them to reach
  // each fallback.
  for (const char* folder : {"bin", "plain", "xterm", "entries", "work dir", "out", "cwd"}) {
    QVERIFY(root.mkpath(QString::fromLatin1(folder)));
  }
  const QByteArray script = "#!/bin/sh\nexit 0\n";
  QVERIFY(WriteFile(At(QStringLiteral("@/bin/tool")), script, kExecutableFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/bin/x-terminal-emulator")), script, kExecutableFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/bin/xterm")), script, kExecutableFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/plain/tool")), script, kExecutableFile));
  // Exists but lacks execute permission, for the TryExec row.
  QVERIFY(WriteFile(At(QStringLiteral("@/plain/notexec")), script, kPlainFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/xterm/xterm")), script, kExecutableFile));

  const QByteArray probe = kProbe.toUtf8();
  // %F stands between two fixed arguments to show where the files land. Path differs from the
  // current folder, so the two cannot be mixed up, and the Exec of the later group would fail if
  // it were taken for the entry's.
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/My App.desktop")),
                    "# A hand-written entry\n\n[Desktop Entry]\nType=Application\nName=My App\n"
                    "Exec=\"" +
                        probe + "\" --first %F --last\nPath=" + At(QByteArray("@/work dir")) +
                        "\n\n[Desktop Action other]\nExec=/nonexistent\n",
                    kPlainFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/each.desktop")),
                    App("Exec=" + probe + " --file %f\n"), kPlainFile));
  // "\xe9" and "\xff\xfe" are not valid UTF-8 here while "\xc3\xaf" is. The content is written
  // without At(), which would replace the invalid bytes. A hex escape in C++ runs on through
  // following hex digits, so the character after each one matters when editing this.
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/bytes.desktop")),
                    App("Exec=" + probe + " caf\xe9 \"\xff\xfe\" na\xc3\xafve\n"), kPlainFile));
  // Named like an entry, but a program or a script: never run as one.
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/run.desktop")), script, kExecutableFile));
  QVERIFY(
      WriteFile(At(QStringLiteral("@/entries/notes.desktop")), "just some notes\n", kPlainFile));
  // Exec is valid, so Hidden is the one reason left for a refusal.
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/hidden.desktop")),
                    App("Exec=" + probe + "\nHidden=true\n"), kPlainFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/link.desktop")),
                    "[Desktop Entry]\nType=Link\nURL=https://example.org/\n", kPlainFile));
  // Named like an entry in other ways, or started through one.
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/EVIL.DESKTOP")), script, kExecutableFile));
  // The link's own name has no .desktop suffix but its target's does, so the target must be looked
  // at to refuse it.
  QVERIFY(QFile::link(At(QStringLiteral("@/entries/run.desktop")),
                      At(QStringLiteral("@/entries/runlink"))));
  // The entry itself is well formed; what it asks to run is an executable script with a .desktop
  // name.
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/chained.desktop")),
                    App("Exec=" + At(QByteArray("@/entries/run.desktop")) + "\n"), kPlainFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/missing.desktop")),
                    App("Exec=/nonexistent/program %f\n"), kPlainFile));
  // A program that exists with a working folder that is not created, so the failure must come from
  // the folder.
  QVERIFY(WriteFile(At(QStringLiteral("@/entries/nofolder.desktop")),
                    App("Exec=" + probe + "\nPath=" + At(QByteArray("@/no such folder")) + "\n"),
                    kPlainFile));
}

// Every case runs in a working folder of its own, which relative file names are relative to.
void DesktopEntryLaunchTest::init() {
  // Saved before the change, or cleanup() would have nothing outside the temporary folder to
  // return to.
  saved_cwd_ = QDir::currentPath();
  QVERIFY(QDir::setCurrent(At(QStringLiteral("@/cwd"))));
}

// Also runs after a failed case, and takes the process out of the temporary folder before that is
// removed.
void DesktopEntryLaunchTest::cleanup() { QDir::setCurrent(saved_cwd_); }

void DesktopEntryLaunchTest::plansStarts_data() {
  QTest::addColumn<QByteArray>("entry");   // the file, '@' for the test's folder
  QTest::addColumn<QString>("arguments");  // the item's text after the entry's path
  QTest::addColumn<QString>("path");       // PATH
  QTest::addColumn<QString>("executable");
  // One argument vector for each expected start, in order. The first word is what the program is
  // told as its name, which may differ from the file in "executable": "tool" against "@/bin/tool".
  QTest::addColumn<QList<QStringList>>("starts");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("error");  // a part of the reason; empty when it starts

  using Starts = QList<QStringList>;
  // For refused rows, where plansStarts returns before it looks at starts, executable or folder.
  const Starts none;
  const QString bin = QStringLiteral("@/bin");
  const QString app = QStringLiteral("/bin/app");
  // Exec's words and quoting.
  QTest::newRow("words") << App("Exec=/bin/app --flag  x\n") << "" << bin << app
                         << Starts{{"/bin/app", "--flag", "x"}} << ""
                         << "";
  // The line end is a separate ordinary literal because a raw string would keep \n as two
  // characters.
  QTest::newRow("quoted program and argument")
      << App(R"(Exec="/opt/My App/run" "two words" x)"
             "\n")
      << "" << bin << "/opt/My App/run" << Starts{{"/opt/My App/run", "two words", "x"}} << ""
      << "";
  // In the file, \\ stands for one backslash before the quoting is undone: "\\\\" is one.
  QTest::newRow("escapes inside quotes")
      << App(R"(Exec=/bin/app "say \"hi\"" "\$HOME" "\`id\`" "back\\\\slash" "a\\b")"
             "\n")
      << "" << bin << app
      << Starts{{"/bin/app", "say \"hi\"", "$HOME", "`id`", "back\\slash", "a\\b"}} << ""
      << "";
  QTest::newRow("empty quoted argument")
      << App("Exec=/bin/app \"\" x\n") << "" << bin << app << Starts{{"/bin/app", "", "x"}} << ""
      << "";
  // \s becomes a blank and \t a tab before the words are split, so a\sb\tc is three arguments and
  // not one.
  QTest::newRow("string escapes come before the splitting")
      << App(R"(Exec=/bin/app a\sb\tc)"
             "\n")
      << "" << bin << app << Starts{{"/bin/app", "a", "b", "c"}} << ""
      << "";
  // The double quotes and the $1 inside single quotes are passed on untouched, as one argument.
  QTest::newRow("single quotes as a shell has them")
      << App("Exec=/bin/sh -c 'echo \"$1\"' x\n") << "" << bin << "/bin/sh"
      << Starts{{"/bin/sh", "-c", "echo \"$1\"", "x"}} << ""
      << "";
  // Works as a whole word's end and within an option: 100%% gives 100% and --rate=5%% gives
  // --rate=5%.
  QTest::newRow("%% is a percent sign") << App("Exec=/bin/app 100%% --rate=5%%\n") << "" << bin
                                        << app << Starts{{"/bin/app", "100%", "--rate=5%"}} << ""
                                        << "";

  // Files for the field codes; relative ones are made absolute against our folder.
  QTest::newRow("%f without files is dropped")
      << App("Exec=/bin/app %f --end\n") << "" << bin << app << Starts{{"/bin/app", "--end"}} << ""
      << "";
  QTest::newRow("%f with one file") << App("Exec=/bin/app %f\n") << "/srv/a.txt" << bin << app
                                    << Starts{{"/bin/app", "/srv/a.txt"}} << ""
                                    << "";
  // The item text is split with quotes first, giving three files. The fixed arguments are then
  // repeated around each of them, and the two relative names resolve against @/cwd, the folder set
  // in init().
  QTest::newRow("%f starts once per file")
      << App("Exec=/bin/app -o %f --end\n") << "/srv/a.txt 'b c.txt' d.txt" << bin << app
      << Starts{{"/bin/app", "-o", "/srv/a.txt", "--end"},
                {"/bin/app", "-o", "@/cwd/b c.txt", "--end"},
                {"/bin/app", "-o", "@/cwd/d.txt", "--end"}}
      << ""
      << "";
  // %u takes a URL as it is, where %f would refuse it; a plain name still becomes an absolute
  // path.
  QTest::newRow("%u starts once per file")
      << App("Exec=/bin/app %u\n") << "a https://x.org/b" << bin << app
      << Starts{{"/bin/app", "@/cwd/a"}, {"/bin/app", "https://x.org/b"}} << ""
      << "";
  QTest::newRow("%f inside an argument starts once per file")
      << App("Exec=/bin/app --file=%f\n") << "a b" << bin << app
      << Starts{{"/bin/app", "--file=@/cwd/a"}, {"/bin/app", "--file=@/cwd/b"}} << ""
      << "";
  // A word that is just %f disappears without files, but here the text around the code remains, so
  // "--file=" is kept.
  QTest::newRow("%f inside an argument, no file") << App("Exec=/bin/app --file=%f\n") << "" << bin
                                                  << app << Starts{{"/bin/app", "--file="}} << ""
                                                  << "";
  // All files replace the one word, each as its own argument. "../d" is also cleaned up:
  // @/cwd/../d becomes @/d.
  QTest::newRow("%F takes every file in one start")
      << App("Exec=/bin/app -o %F --end\n") << "a 'b c' ../d" << bin << app
      << Starts{{"/bin/app", "-o", "@/cwd/a", "@/cwd/b c", "@/d", "--end"}} << ""
      << "";
  // Text glued to the code cannot hold several arguments, so %F acts like %f here and two files
  // mean two starts.
  QTest::newRow("%F inside an argument starts once per file")
      << App("Exec=/bin/app --files=%F\n") << "a b" << bin << app
      << Starts{{"/bin/app", "--files=@/cwd/a"}, {"/bin/app", "--files=@/cwd/b"}} << ""
      << "";
  // No files still means one start, not zero.
  QTest::newRow("%U without files")
      << App("Exec=/bin/app %U\n") << "" << bin << app << Starts{{"/bin/app"}} << ""
      << "";
  // Unlike %F in the next row, %U hands file URLs over without decoding them, so %20 stays.
  QTest::newRow("%U keeps URLs") << App("Exec=/bin/app %U\n") << "mailto:me file:///a%20b" << bin
                                 << app << Starts{{"/bin/app", "mailto:me", "file:///a%20b"}} << ""
                                 << "";
  QTest::newRow("%F gets file URLs as paths")
      << App("Exec=/bin/app %F\n")
      << "file:///srv/a%20b.txt file://localhost/srv/c file:/srv/d%25 'file:///e?x#y'" << bin << app
      << Starts{{"/bin/app", "/srv/a b.txt", "/srv/c", "/srv/d%", "/e"}} << ""
      << "";
  QTest::newRow("%f refuses a URL that is no local file")
      << App("Exec=/bin/app %f\n") << "https://example.org/b" << bin << "" << none << ""
      << "https://example.org/b: not a local file";
  // A file URL with a host other than localhost does not name a file on this machine.
  QTest::newRow("%F refuses a file URL of another host")
      << App("Exec=/bin/app %F\n") << "file://elsewhere.example/a" << bin << "" << none << ""
      << "not a local file";
  // A word with leading dashes is not treated as a file name, so it gets no folder in front, while
  // "x" becomes @/cwd/x.
  QTest::newRow("options stay as they are")
      << App("Exec=/bin/app %U\n") << "--new-window x" << bin << app
      << Starts{{"/bin/app", "--new-window", "@/cwd/x"}} << ""
      << "";
  // With no file code in Exec the files go at the end of a single start, and URLs are kept as %U
  // keeps them.
  QTest::newRow("files are appended when Exec takes none")
      << App("Exec=/bin/app -x\n") << "a https://x.org" << bin << app
      << Starts{{"/bin/app", "-x", "@/cwd/a", "https://x.org"}} << ""
      << "";

  // The other field codes.
  QTest::newRow("%i with an icon") << App("Exec=/bin/app %i\n") << "" << bin << app
                                   << Starts{{"/bin/app", "--icon", "app-icon"}} << ""
                                   << "";
  // Written without App(), which would add an Icon. The code then vanishes and leaves no empty
  // argument or lone --icon.
  QTest::newRow("%i without an icon")
      << QByteArray("[Desktop Entry]\nType=Application\nExec=/bin/app %i -x\n") << "" << bin << app
      << Starts{{"/bin/app", "-x"}} << ""
      << "";
  // The name stays one argument although it holds a blank, because codes are filled in after the
  // splitting. %k is the path of the entry, which plansStarts writes as @/cwd/e.desktop.
  QTest::newRow("%c and %k") << App("Exec=/bin/app --title %c --entry=%k\n") << "" << bin << app
                             << Starts{{"/bin/app", "--title", "My App", "--entry=@/cwd/e.desktop"}}
                             << ""
                             << "";
  // Two codes and the text between them give one argument: "My App" and "/a" become "My App: /a".
  QTest::newRow("codes in quotes") << App(R"(Exec=/bin/app "%c: %f")"
                                          "\n")
                                   << "/a" << bin << app << Starts{{"/bin/app", "My App: /a"}} << ""
                                   << "";
  // Words made of a code disappear, while -x%m loses just the code and stays as -x.
  QTest::newRow("deprecated codes are dropped")
      << App("Exec=/bin/app %d %D %n %N %v %m -x%m\n") << "" << bin << app
      << Starts{{"/bin/app", "-x"}} << ""
      << "";
  // Several codes in one word come to an empty text, which must be dropped and not passed as an
  // empty argument.
  QTest::newRow("a word of deprecated codes only is dropped")
      << App("Exec=/bin/app %d%n -x %v%m%N\n") << "" << bin << app << Starts{{"/bin/app", "-x"}}
      << ""
      << "";
  // One bad code refuses the whole entry, and the message quotes it.
  QTest::newRow("unknown code") << App("Exec=/bin/app %x\n") << "" << bin << "" << none << ""
                                << "unknown field code %x";
  QTest::newRow("lone percent sign") << App("Exec=/bin/app 50%\n") << "" << bin << "" << none << ""
                                     << "unknown field code";
  QTest::newRow("unclosed quote") << App("Exec=/bin/app \"open\n") << "" << bin << "" << none << ""
                                  << "unclosed quote";
  // Without files and without an Icon both codes come to nothing, so no word is left to be the
  // program.
  QTest::newRow("nothing but a code")
      << QByteArray("[Desktop Entry]\nType=Application\nExec=%f %i\n") << "" << bin << "" << none
      << ""
      << "names no program";
  // The length is given because a QByteArray made from a plain C string would stop at the NUL, and
  // the row would then test an ordinary Exec.
  QTest::newRow("NUL in Exec") << App(QByteArray("Exec=/bin/app a\0b\n", 19)) << "" << bin << ""
                               << none << ""
                               << "NUL";

  // The group, wherever it is.
  QTest::newRow("comments, blank lines and blanks around =")
      << QByteArray("# by hand\n\n  \n[Desktop Entry]\nType=Application\nExec = /bin/app b \n")
      << "" << bin << app << Starts{{"/bin/app", "b"}} << ""
      << "";
  // The carriage return must go, or it would become part of the program's name.
  QTest::newRow("CRLF line ends") << QByteArray(
                                         "[Desktop Entry]\r\nType=Application\r\nExec=/bin/app\r\n")
                                  << "" << bin << app << Starts{{"/bin/app"}} << ""
                                  << "";
  // The earlier Exec belongs to the action group, so reading must not take the first Exec in the
  // file.
  QTest::newRow("another group first")
      << QByteArray(
             "[Desktop Action new]\nExec=/bin/other\n[Desktop Entry]\nType=Application\n"
             "Exec=/bin/app\n")
      << "" << bin << app << Starts{{"/bin/app"}} << ""
      << "";
  // The action's Exec is not borrowed to fill the gap: the entry counts as having none.
  QTest::newRow("keys of later groups are not the entry's")
      << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/bin/other\n")
      << "" << bin << "" << none << ""
      << "no Exec";
  QTest::newRow("a repeated key keeps its last value")
      << App("Exec=/bin/other\nExec=/bin/app\n") << "" << bin << app << Starts{{"/bin/app"}} << ""
      << "";
  // The second part overrides Exec, while Type from the first part still holds; without it the
  // entry would be refused.
  QTest::newRow("a repeated group adds to the first")
      << App("Exec=/bin/other\n[Desktop Entry]\nExec=/bin/app\n") << "" << bin << app
      << Starts{{"/bin/app"}} << ""
      << "";
  QTest::newRow("localized keys are other keys") << App("Exec[de]=/bin/other\nExec=/bin/app\n")
                                                 << "" << bin << app << Starts{{"/bin/app"}} << ""
                                                 << "";
  // Keys above the first group header belong to no group, even when they look complete.
  QTest::newRow("no group") << QByteArray("Type=Application\nExec=/bin/app\n") << "" << bin << ""
                            << none << ""
                            << "no [Desktop Entry] group";
  QTest::newRow("empty file") << QByteArray() << "" << bin << "" << none << ""
                              << "no [Desktop Entry] group";
  QTest::newRow("a script") << QByteArray("#!/bin/sh\nexec /bin/app\n") << "" << bin << "" << none
                            << ""
                            << "no [Desktop Entry] group";

  // The program, its folder and the checks before a start.
  QTest::newRow("program looked up in PATH")
      << App("Exec=tool -a %f\n") << "doc.txt"
      << "@/plain"
      << "@/plain/tool" << Starts{{"tool", "-a", "@/cwd/doc.txt"}} << ""
      << "";
  // A slash rules out the PATH search, and without a leading one the path is refused instead of
  // being tried against some folder.
  QTest::newRow("program with a relative folder is refused")
      << App("Exec=plain/tool\n") << ""
      << "@/plain"
      << "" << none << ""
      << "plain/tool: a relative path names no program";
  // doc.txt resolves against @/cwd although the program will run elsewhere. Resolving it after the
  // change of folder would name another file.
  QTest::newRow("Path is the working folder, files stay ours")
      << App("Exec=tool %F\nPath=/srv/work dir\n") << "doc.txt"
      << "@/plain"
      << "@/plain/tool" << Starts{{"tool", "@/cwd/doc.txt"}} << "/srv/work dir"
      << "";
  // The terminal gets the program's full path after -e, not the bare "tool" that Exec holds, and
  // becomes the first argument and the file run.
  QTest::newRow("Terminal=true runs x-terminal-emulator")
      << App("Exec=tool -a\nTerminal=true\n") << "" << bin << "@/bin/x-terminal-emulator"
      << Starts{{"@/bin/x-terminal-emulator", "-e", "@/bin/tool", "-a"}} << ""
      << "";
  // Each file gets a terminal of its own, as the split into starts comes with the terminal's
  // arguments in each.
  QTest::newRow("Terminal=true, once per file")
      << App("Exec=tool %f\nTerminal=true\n") << "/a /b" << bin << "@/bin/x-terminal-emulator"
      << Starts{{"@/bin/x-terminal-emulator", "-e", "@/bin/tool", "/a"},
                {"@/bin/x-terminal-emulator", "-e", "@/bin/tool", "/b"}}
      << ""
      << "";
  // Neither folder in this PATH holds x-terminal-emulator, so the search goes on to the second
  // name.
  QTest::newRow("Terminal=true falls back to xterm")
      << App("Exec=tool\nTerminal=true\n") << ""
      << "@/plain:@/xterm"
      << "@/xterm/xterm" << Starts{{"@/xterm/xterm", "-e", "@/plain/tool"}} << ""
      << "";
  QTest::newRow("Terminal=true without a terminal") << App("Exec=tool\nTerminal=true\n") << ""
                                                    << "@/plain"
                                                    << "" << none << ""
                                                    << "no terminal emulator";
  // Here the first argument is the name as Exec wrote it, while the file run is the one found in
  // PATH.
  QTest::newRow("Terminal=false") << App("Exec=tool\nTerminal=false\n") << "" << bin << "@/bin/tool"
                                  << Starts{{"tool"}} << ""
                                  << "";
  QTest::newRow("TryExec installed") << App("TryExec=tool\nExec=tool\n") << ""
                                     << "@/plain"
                                     << "@/plain/tool" << Starts{{"tool"}} << ""
                                     << "";
  // tool itself is present in @/plain, so the refusal comes from TryExec alone.
  QTest::newRow("TryExec missing") << App("TryExec=other\nExec=tool\n") << ""
                                   << "@/plain"
                                   << "" << none << ""
                                   << "TryExec program \"other\" not found";
  // The file exists, so this shows that TryExec asks for execute permission and not just for a
  // file.
  QTest::newRow("TryExec not executable") << App("TryExec=@/plain/notexec\nExec=tool\n") << ""
                                          << "@/plain"
                                          << "" << none << ""
                                          << "TryExec program \"@/plain/notexec\" not found";
  // A bare name that PATH lacks is refused while planning. An absolute program such as /bin/app is
  // planned without that check and can fail only at the start.
  QTest::newRow("program not in PATH") << App("Exec=other -x\n") << ""
                                       << "@/plain"
                                       << "" << none << ""
                                       << "other: no such program in PATH";
  // Has an Exec that would work, so the type alone must stop it.
  QTest::newRow("Type=Link") << QByteArray("[Desktop Entry]\nType=Link\nExec=tool\n") << ""
                             << "@/plain"
                             << "" << none << ""
                             << "of type \"Link\"";
  QTest::newRow("no Type") << QByteArray("[Desktop Entry]\nExec=tool\n") << ""
                           << "@/plain"
                           << "" << none << ""
                           << "no Type";
  QTest::newRow("Hidden=true") << App("Exec=tool\nHidden=true\n") << ""
                               << "@/plain"
                               << "" << none << ""
                               << "hidden (Hidden=true)";
  // Counts the same as having no Hidden key.
  QTest::newRow("Hidden=false") << App("Exec=tool\nHidden=false\n") << ""
                                << "@/plain"
                                << "@/plain/tool" << Starts{{"tool"}} << ""
                                << "";
  QTest::newRow("no Exec") << App("") << ""
                           << "@/plain"
                           << "" << none << ""
                           << "no Exec";
}

void DesktopEntryLaunchTest::plansStarts() {
  QFETCH(QByteArray, entry);
  QFETCH(QString, arguments);
  QFETCH(QString, path);
  QFETCH(QString, executable);
  QFETCH(QList<QStringList>, starts);
  QFETCH(QString, folder);
  QFETCH(QString, error);

  // Each row overwrites this one file. Its name is fixed because the %k row expects it.
  const QString file = At(QStringLiteral("@/cwd/e.desktop"));
  QVERIFY(WriteFile(file, At(entry)));
  // Lasts to the end of the function, so the lookup in Plan() sees the row's PATH.
  const EnvironmentGuard guard("PATH", At(path).toLocal8Bit());
  // Entry path and files are joined into one item text, as a user would type it. The arguments are
  // not expanded, so '@' cannot be used in that column.
  const QList<PlannedStart> planned =
      process_launcher::Plan(file + (arguments.isEmpty() ? QString() : u' ' + arguments));
  // A refusal is a single planned start that carries an error beginning with the entry's path. The
  // table gives a part of the text after it, so the wording around that part is free to change.
  if (!error.isEmpty()) {
    QCOMPARE(planned.size(), 1);
    QVERIFY2(planned[0].error.startsWith(file + QStringLiteral(": ")),
             qPrintable(planned[0].error));
    QVERIFY2(planned[0].error.contains(At(error)), qPrintable(planned[0].error));
    return;
  }
  QList<QStringList> got;
  // Starts for several files may differ in their arguments alone: the file run and the working
  // folder are the same in each.
  for (const PlannedStart& start : planned) {
    QCOMPARE(start.error, QString());
    QCOMPARE(start.options.File(), At(executable));
    QCOMPARE(start.options.working_folder, folder);
    got.append(start.options.argv);
  }
  // QFETCH made a local copy, so expanding '@' in place does not touch the table.
  for (QStringList& argv : starts) {
    for (QString& argument : argv) argument = At(argument);
  }
  QCOMPARE(got, starts);
}

// %c and the name the desktop is told are the name for the user's language.
void DesktopEntryLaunchTest::usesTheTranslatedName() {
  // LC_ALL and LC_MESSAGES come before LANG when the language is chosen, and an empty value counts
  // as unset. Without these two guards the settings of the machine could hide the German name.
  const EnvironmentGuard all("LC_ALL", QByteArray());
  const EnvironmentGuard messages("LC_MESSAGES", QByteArray());
  const EnvironmentGuard language("LANG", "de_DE.UTF-8");
  // The entry has Name[de] but no Name[de_DE], so de_DE.UTF-8 must fall back from the country to
  // the bare language.
  const std::optional<DesktopEntry> entry = DesktopEntry::Parse(
      "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\n"
      "Exec=/bin/app --title=%c\n");
  QVERIFY(entry.has_value());
  const QList<PlannedStart> starts =
      LaunchDesktopEntry(*entry, QStringLiteral("/apps/files.desktop"), {});
  QCOMPARE(starts.size(), 1);
  QCOMPARE(starts[0].options.argv, (QStringList{"/bin/app", "--title=Dateien"}));
  // The desktop must be told the same name that %c puts into the arguments.
  QCOMPARE(starts[0].options.info.name, QStringLiteral("Dateien"));
}

void DesktopEntryLaunchTest::describesTheStart() {
  const EnvironmentGuard path("PATH", At(QStringLiteral("@/bin")).toLocal8Bit());
  // No file lies behind this entry, so its path is empty; Exec has no %k that would need it.
  QList<PlannedStart> starts = LaunchDesktopEntry(
      *DesktopEntry::Parse(App("StartupWMClass=Editor\nStartupNotify=false\nExec=tool\n")),
      QString(), {});
  QCOMPARE(starts.size(), 1);
  QCOMPARE(starts[0].options.info.name, QStringLiteral("My App"));
  QCOMPARE(starts[0].options.info.icon, QStringLiteral("app-icon"));
  QCOMPARE(starts[0].options.info.wm_class, QStringLiteral("Editor"));
  // StartupNotify=false is what turns this off; the entry below leaves the key out and expects it
  // on.
  QVERIFY(!starts[0].options.info.notify);

  // Without a Name, the program's, also when a terminal is what runs.
  starts = LaunchDesktopEntry(
      *DesktopEntry::Parse("[Desktop Entry]\nType=Application\nExec=tool\nTerminal=true\n"),
      QString(), {});
  QCOMPARE(starts.size(), 1);
  // The name comes from Exec and not from x-terminal-emulator, which is the file actually run.
  QCOMPARE(starts[0].options.info.name, QStringLiteral("tool"));
  QCOMPARE(starts[0].options.info.icon, QString());
  QVERIFY(starts[0].options.info.notify);
}

void DesktopEntryLaunchTest::startsTheApplicationInItsFolder() {
  const QString out = At(QStringLiteral("@/out/my-app"));
  // Must be set before the start, because the probe gets its environment from this process.
  const EnvironmentGuard record("QUORVENEX_PROBE_RECORD", out.toLocal8Bit());
  // The entry's own path holds a blank and is not quoted, so it has to be recognised as an
  // existing file before the rest is split into three files.
  const StartResult result = process_launcher::StartCommandLine(
      At(QStringLiteral("@/entries/My App.desktop one 'two words' /abs")), nullptr);
  QCOMPARE(result.failures, QStringList());
  QCOMPARE(result.started, 1);
  // A successful start does not mean that the program has written anything yet.
  QVERIFY(WaitForFile(out));

  // The relative files name the files of our folder, though the program runs in its own.
  const ProbeRecord probe = ReadProbeRecord(out);
  // The three files stand exactly where %F was, between --first and --last.
  QCOMPARE(probe.argv, (QStringList{kProbe, "--first", At(QStringLiteral("@/cwd/one")),
                                    At(QStringLiteral("@/cwd/two words")), "/abs", "--last"}));
  // Path decides where the program runs, not the @/cwd folder of this process.
  QCOMPARE(probe.fields.value(QStringLiteral("cwd")), At(QStringLiteral("@/work dir")));
}

void DesktopEntryLaunchTest::startsOncePerFile() {
  const QString folder = At(QStringLiteral("@/out/each"));
  QVERIFY(QDir().mkpath(folder));
  // Two processes would overwrite one record file. The trailing slash names a folder instead,
  // which the probes fill with a record each.
  const EnvironmentGuard record("QUORVENEX_PROBE_RECORD", QFile::encodeName(folder + u'/'));
  const StartResult result = process_launcher::StartCommandLine(
      At(QStringLiteral("@/entries/each.desktop /a.txt b.txt")), nullptr);
  QCOMPARE(result.failures, QStringList());
  QCOMPARE(result.started, 2);

  QList<QStringList> got;
  for (const ProbeRecord& probe : ReadProbeRecords(folder, 2)) got.append(probe.argv);
  // The two programs run side by side and may finish in either order. Sorting makes the comparison
  // stable; the expected list is in sorted order too, with /a.txt ahead of a temporary path such
  // as one under /tmp.
  std::sort(got.begin(), got.end());
  QCOMPARE(got, (QList<QStringList>{{kProbe, "--file", "/a.txt"},
                                    {kProbe, "--file", At(QStringLiteral("@/cwd/b.txt"))}}));
}

// With one start a file, a file the program cannot take is refused alone.
void DesktopEntryLaunchTest::startsTheFilesItCanTake() {
  const QString folder = At(QStringLiteral("@/out/some"));
  QVERIFY(QDir().mkpath(folder));
  const EnvironmentGuard record("QUORVENEX_PROBE_RECORD", QFile::encodeName(folder + u'/'));
  // The URL stands in the middle, so the file after it shows that a refusal does not end the run.
  // When the URL is the only file, as in a row of plansStarts, nothing is left to start.
  const StartResult result = process_launcher::StartCommandLine(
      At(QStringLiteral("@/entries/each.desktop /a.txt https://example.org/b b.txt")), nullptr);
  QCOMPARE(result.started, 2);
  QCOMPARE(result.failures.size(), 1);
  // The reason names both the entry and the file at fault, so a user can tell which of several was
  // left out.
  QVERIFY2(result.failures[0].startsWith(At(QStringLiteral("@/entries/each.desktop: "
                                                           "https://example.org/b: not a local"))),
           qPrintable(result.failures[0]));

  QList<QStringList> got;
  // Two records are expected for three files, as the refused one starts no process.
  for (const ProbeRecord& probe : ReadProbeRecords(folder, 2)) got.append(probe.argv);
  std::sort(got.begin(), got.end());
  QCOMPARE(got, (QList<QStringList>{{kProbe, "--file", "/a.txt"},
                                    {kProbe, "--file", At(QStringLiteral("@/cwd/b.txt"))}}));
}

void DesktopEntryLaunchTest::argumentsKeepTheirBytes() {
  const QString out = At(QStringLiteral("@/out/bytes"));
  const EnvironmentGuard record("QUORVENEX_PROBE_RECORD", out.toLocal8Bit());
  const StartResult result =
      process_launcher::StartCommandLine(At(QStringLiteral("@/entries/bytes.desktop")), nullptr);
  QCOMPARE(result.failures, QStringList());
  QVERIFY(WaitForFile(out));
  // Compares raw bytes because decoding to QString would turn "\xe9" and "\xff\xfe" into
  // replacement characters and hide a change. The valid UTF-8 word checks that well-formed text
  // passes unchanged as well.
  QCOMPARE(ReadProbeRecord(out).raw_argv,
           (QByteArrayList{kProbe.toUtf8(), "caf\xe9", "\xff\xfe", "na\xc3\xafve"}));
}

void DesktopEntryLaunchTest::startsOrFailsByContent_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("reason");  // empty: started

  QTest::newRow("entry with files") << "@/entries/My App.desktop a b"
                                    << "";
  // run.desktop has execute permission and would work as a script, but the suffix makes its
  // content be read as an entry, which has no group.
  QTest::newRow("a program named .desktop is never run")
      << "@/entries/run.desktop --flag"
      << "@/entries/run.desktop: not a desktop entry (no [Desktop Entry] group)";
  QTest::newRow("a text named .desktop is no entry")
      << "@/entries/notes.desktop"
      << "@/entries/notes.desktop: not a desktop entry";
  // The system's own text is asked for at run time, since it varies with the locale.
  QTest::newRow("no such entry") << "@/entries/gone.desktop"
                                 << "@/entries/gone.desktop: " +
                                        QString::fromLocal8Bit(strerror(ENOENT));
  // startsOrFailsByContent creates this folder, not initTestCase.
  QTest::newRow("a folder named .desktop") << "@/entries/folder.desktop"
                                           << "not a regular file";
  QTest::newRow("hidden entry") << "@/entries/hidden.desktop"
                                << "hidden (Hidden=true)";
  QTest::newRow("link entry") << "@/entries/link.desktop"
                              << "not an application";
  QTest::newRow("the suffix in any case") << "@/entries/EVIL.DESKTOP"
                                          << "@/entries/EVIL.DESKTOP: not a desktop entry";
  // The message uses the name the user gave, not the target's.
  QTest::newRow("a link to a program named .desktop") << "@/entries/runlink"
                                                      << "@/entries/runlink: not a desktop entry";
  // Opening chained.desktop works; the refusal is about its program, so the message names
  // run.desktop.
  QTest::newRow("an Exec naming a desktop entry")
      << "@/entries/chained.desktop"
      << "@/entries/run.desktop: a desktop entry is never run as a program";
  // The path is absolute, so no PATH search catches it earlier and the reason is the system's
  // error from the start.
  QTest::newRow("missing program")
      << "@/entries/missing.desktop /file.txt"
      << "/nonexistent/program: " + QString::fromLocal8Bit(strerror(ENOENT));
  QTest::newRow("missing working folder") << "@/entries/nofolder.desktop"
                                          << "@/no such folder (working folder)";
}

void DesktopEntryLaunchTest::startsOrFailsByContent() {
  QFETCH(QString, command);
  QFETCH(QString, reason);

  // mkpath succeeds for a folder that already exists, so repeating it for each row does no harm.
  QVERIFY(QDir().mkpath(At(QStringLiteral("@/entries/folder.desktop"))));
  const StartResult result = process_launcher::StartCommandLine(At(command), nullptr);
  if (reason.isEmpty()) {
    // Compared before the count, so that a failed start prints its reason and not just a number.
    QCOMPARE(result.failures, QStringList());
    QCOMPARE(result.started, 1);
  } else {
    // Nothing may have started, and a single reason is expected even where the item carries a
    // file.
    QCOMPARE(result.started, 0);
    QCOMPARE(result.failures.size(), 1);
    QVERIFY2(result.failures[0].contains(At(reason)), qPrintable(result.failures[0]));
  }
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(DesktopEntryLaunchTest)
#include "desktop_entry_launch_test.moc"
