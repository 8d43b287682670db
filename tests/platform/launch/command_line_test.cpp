// Splitting command lines against real files in a temporary folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "environment_guard.h"
#include "platform/launch/command_line.h"
#include "platform/launch/program_lookup.h"
#include "test_files.h"

using quorvenex::ParsedCommand;
namespace command_line = quorvenex::command_line;
using namespace quorvenex::testing;

namespace {

// Every file of the fixture holds the same script line; only their permissions differ.
constexpr char kScript[] = "#!/bin/sh\n";

}  // namespace

// Checks command_line::Parse and FindProgram against one tree of small files that initTestCase
// builds once and all cases share. Before each data row init points PATH at the tree's bin and the
// process at its cwd folder, and cleanup undoes both. PATH and the current folder belong to the
// whole process, so a row that left them changed would alter the rows after it. Tables write '@'
// for the temporary folder, whose name is unknown until run time, and the test functions expand it
// with At().
class CommandLineTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();
  void parse_data();
  void parse();
  void findProgram_data();
  void findProgram();

 private:
  // Takes the text by value, so replace() edits a copy. Each '@' is expanded, so "@/noexec:@/bin"
  // becomes two absolute PATH entries, and an empty text stays empty.
  QString At(QString text) const { return text.replace(QLatin1Char('@'), dir_->path()); }

  std::unique_ptr<QTemporaryDir> dir_;
  // Held from init() to cleanup(), so it spans one whole data row.
  std::unique_ptr<EnvironmentGuard> path_;
  QString saved_cwd_;
};

void CommandLineTest::initTestCase() {
  // A QVERIFY that fails in initTestCase makes Qt Test skip the test functions, so they can count
  // on the full tree.
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QDir root(dir_->path());
  for (const char* folder : {"My Tools", "bin", "noexec", "cwd", "folder"}) {
    QVERIFY(root.mkpath(QString::fromLatin1(folder)));
  }
  QVERIFY(WriteFile(At(QStringLiteral("@/My Tools/run")), kScript, kExecutableFile));
  // A shorter prefix of "@/My Tools/run".
  QVERIFY(WriteFile(At(QStringLiteral("@/My")), kScript, kExecutableFile));
  // Blanks in the name itself, with no "@/Report" beside it that a shorter match could find.
  QVERIFY(WriteFile(At(QStringLiteral("@/Report Tool v2")), kScript, kExecutableFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/plain")), kScript, kExecutableFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/bin/tool")), kScript, kExecutableFile));
  // Same names as in bin but without execute permission, so the lookup rows can tell "exists" from
  // "can be run".
  QVERIFY(WriteFile(At(QStringLiteral("@/noexec/tool")), kScript, kPlainFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/noexec/other")), kScript, kPlainFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/bin/other")), kScript, kExecutableFile));
  QVERIFY(WriteFile(At(QStringLiteral("@/cwd/cwdonly")), kScript, kExecutableFile));
  // Planted in the working folder to stand in for "tool" with an argument, and for a
  // relative path.
  QVERIFY(root.mkpath(QStringLiteral("cwd/tool /etc")));
  // The folder's name is "tool " with a trailing blank, so from @/cwd the whole text "tool
  // /etc/hostname" is the path of a real executable.
  QVERIFY(WriteFile(At(QStringLiteral("@/cwd/tool /etc/hostname")), kScript, kExecutableFile));
  QVERIFY(root.mkpath(QStringLiteral("cwd/sub")));
  QVERIFY(WriteFile(At(QStringLiteral("@/cwd/sub/prog")), kScript, kExecutableFile));
}

// Every case runs with a PATH of the fixture's own and in a current folder that holds an
// executable file PATH does not know.
void CommandLineTest::init() {
  path_ = std::make_unique<EnvironmentGuard>("PATH", At(QStringLiteral("@/bin")).toLocal8Bit());
  saved_cwd_ = QDir::currentPath();
  QVERIFY(QDir::setCurrent(At(QStringLiteral("@/cwd"))));
}

// Qt Test calls this after a failed row too. Without it the next init() would save the fixture's
// folder as the one to return to.
void CommandLineTest::cleanup() {
  path_.reset();
  QDir::setCurrent(saved_cwd_);
}

// "program" is the name as written and "executable" the file it resolves to. Refused rows still
// expect the program and arguments that were split off, with an empty executable.
void CommandLineTest::parse_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("program");
  QTest::addColumn<QString>("executable");
  QTest::addColumn<QStringList>("arguments");

  const QString run = QStringLiteral("@/My Tools/run");
  const QString plain = QStringLiteral("@/plain");
  QTest::newRow("quoted program") << "\"@/My Tools/run\" --fast \"two words\"" << true << run << run
                                  << QStringList{"--fast", "two words"};
  QTest::newRow("quoted program alone")
      << "\"@/My Tools/run\"" << true << run << run << QStringList{};
  // The closing quote ends the program by itself; no blank is needed before "x".
  QTest::newRow("quoted program touching arguments")
      << "\"@/My Tools/run\"x y" << true << run << run << QStringList{"x", "y"};
  // No file of this name exists, yet the row is ok: an absolute path is taken as given and not
  // required to exist.
  QTest::newRow("quote left open takes the rest")
      << "\"@/My Tools/run --fast" << true << "@/My Tools/run --fast"
      << "@/My Tools/run --fast" << QStringList{};
  // Quoting groups characters but does not turn a bare name into a path.
  QTest::newRow("quoted bare word goes through PATH") << "\"tool\" a" << true << "tool"
                                                      << "@/bin/tool" << QStringList{"a"};
  QTest::newRow("whole text with spaces is one file")
      << "@/Report Tool v2" << true << "@/Report Tool v2"
      << "@/Report Tool v2" << QStringList{};
  QTest::newRow("surrounding white space ignored")
      << " \t @/Report Tool v2 \t " << true << "@/Report Tool v2"
      << "@/Report Tool v2" << QStringList{};
  // "@/My" is executable too, so stopping at the first match would run it with "Tools/run" as an
  // argument.
  QTest::newRow("longest existing prefix wins")
      << "@/My Tools/run --fast -x" << true << run << run << QStringList{"--fast", "-x"};
  // "@/My Tools" exists but is a folder, so the match falls back to "@/My" and "Tools" becomes an
  // argument.
  QTest::newRow("folder prefix is no program") << "@/My Tools --fast" << true << "@/My"
                                               << "@/My" << QStringList{"Tools", "--fast"};
  // With no prefix naming a file, the first blank splits the text, and the missing program is
  // still no parse error.
  QTest::newRow("missing path is the first word")
      << "@/missing/prog a b" << true << "@/missing/prog"
      << "@/missing/prog" << QStringList{"a", "b"};
  // Only absolute paths name files: nothing planted in the working folder runs.
  QTest::newRow("relative path with a slash is refused") << "./cwdonly x" << false << "./cwdonly"
                                                         << "" << QStringList{"x"};
  // @/cwd/sub/prog exists and is executable, so the refusal comes from the relative path and not
  // from a missing file.
  QTest::newRow("relative path in a folder is refused") << "sub/prog x" << false << "sub/prog"
                                                        << "" << QStringList{"x"};
  QTest::newRow("quoted relative path is refused") << "\"sub/prog\" x" << false << "sub/prog"
                                                   << "" << QStringList{"x"};
  // The planted file matches the whole text from the current folder, but the text must still split
  // into the PATH program and one argument.
  QTest::newRow("whole text as a relative path is no file")
      << "tool /etc/hostname" << true << "tool"
      << "@/bin/tool" << QStringList{"/etc/hostname"};
  QTest::newRow("bare word from PATH") << "tool a 'b c'" << true << "tool"
                                       << "@/bin/tool" << QStringList{"a", "b c"};
  QTest::newRow("bare word only in the current folder") << "cwdonly x" << false << "cwdonly"
                                                        << "" << QStringList{"x"};
  // The rule that a whole text may be one file, as for "@/Report Tool v2", must not pick up
  // @/cwd/cwdonly.
  QTest::newRow("whole bare word only in the current folder") << "cwdonly" << false << "cwdonly"
                                                              << "" << QStringList{};
  QTest::newRow("single and double quotes") << "@/plain 'a \"b\" c' \"d 'e' f\"" << true << plain
                                            << plain << QStringList{"a \"b\" c", "d 'e' f"};
  QTest::newRow("backslash escapes") << "@/plain a\\ b \\\"c\\\" \\\\d \\'" << true << plain
                                     << plain << QStringList{"a b", "\"c\"", "\\d", "'"};
  QTest::newRow("backslash literal in single quotes, escapes in double")
      << "@/plain 'a\\b' \"c\\\"d\"" << true << plain << plain << QStringList{"a\\b", "c\"d"};
  // There is no character left to escape, so the backslash itself is kept.
  QTest::newRow("trailing backslash stays")
      << "@/plain a\\" << true << plain << plain << QStringList{"a\\"};
  QTest::newRow("open single quote groups to the end")
      << "@/plain x 'a b  c" << true << plain << plain << QStringList{"x", "a b  c"};
  QTest::newRow("open double quote groups to the end")
      << "@/plain x \"a b" << true << plain << plain << QStringList{"x", "a b"};
  // A pair of quotes makes an argument even when empty, while quotes touching other characters
  // join them: a""b is ab.
  QTest::newRow("empty arguments and joined quotes")
      << "@/plain \"\" '' a\"\"b 'c'\"d\"" << true << plain << plain
      << QStringList{"", "", "ab", "cd"};
  QTest::newRow("empty argument at the end")
      << "@/plain a \"\"" << true << plain << plain << QStringList{"a", ""};
  // The empty argument must survive, and the blanks after it must not add another.
  QTest::newRow("empty single-quoted argument at the end, blanks after")
      << "@/plain a '' \t" << true << plain << plain << QStringList{"a", ""};
  QTest::newRow("runs of white space")
      << "@/plain\t a \t\t b  " << true << plain << plain << QStringList{"a", "b"};
  QTest::newRow("nothing expanded") << "@/plain $HOME ~ * `id`" << true << plain << plain
                                    << QStringList{"$HOME", "~", "*", "`id`"};
  QTest::newRow("empty text") << "" << false << ""
                              << "" << QStringList{};
  QTest::newRow("blank text") << " \t " << false << ""
                              << "" << QStringList{};
  // An empty program is refused, but the rest is still split, so "x" is expected.
  QTest::newRow("empty quoted program") << "\"\" x" << false << ""
                                        << "" << QStringList{"x"};
  QTest::newRow("empty single-quoted program") << "'' x" << false << ""
                                               << "" << QStringList{"x"};
}

void CommandLineTest::parse() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(QString, program);
  QFETCH(QString, executable);
  QFETCH(QStringList, arguments);

  const ParsedCommand parsed = command_line::Parse(At(text));
  QCOMPARE(parsed.ok, ok);
  // Ties the two fields both ways: a refusal has to give a reason, and a success must leave none.
  QCOMPARE(parsed.error.isEmpty(), ok);
  QCOMPARE(parsed.program, At(program));
  QCOMPARE(parsed.executable, At(executable));
  QCOMPARE(parsed.arguments, arguments);
}

void CommandLineTest::findProgram_data() {
  QTest::addColumn<QString>("path");  // "<unset>" unsets PATH
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expected");

  // @/noexec/tool comes first but cannot be run, so the search has to go on to the next folder.
  QTest::newRow("executable one after a not executable one") << "@/noexec:@/bin"
                                                             << "tool"
                                                             << "@/bin/tool";
  QTest::newRow("first executable folder wins") << "@/bin:@/noexec"
                                                << "other"
                                                << "@/bin/other";
  // With no executable candidate the file without permission is returned rather than nothing, and
  // no error is set.
  QTest::newRow("only a not executable one") << "@/noexec"
                                             << "tool"
                                             << "@/noexec/tool";
  QTest::newRow("missing") << "@/bin"
                           << "nothing"
                           << "";
  QTest::newRow("folder of that name skipped") << "@"
                                               << "bin"
                                               << "";
  // Shells read an empty PATH entry as the current folder. Here that would find @/cwd/cwdonly, so
  // the leading and trailing empty entries must be skipped.
  QTest::newRow("empty entries do not mean the current folder") << ":@/bin::"
                                                                << "cwdonly"
                                                                << "";
  // From @/cwd both "." and "../cwd" lead to the folder that holds cwdonly.
  QTest::newRow("relative entries do not mean the current folder") << ".:cwd:../cwd:@/bin"
                                                                   << "cwdonly"
                                                                   << "";
  QTest::newRow("relative entry before an absolute one") << ".:@/bin"
                                                         << "tool"
                                                         << "@/bin/tool";
  // Set but empty differs from unset, which the next row covers: it finds nothing.
  QTest::newRow("empty PATH") << ""
                              << "tool"
                              << "";
  QTest::newRow("unset PATH uses the standard folders") << "<unset>"
                                                        << "sh"
                                                        << "<standard>";
}

void CommandLineTest::findProgram() {
  QFETCH(QString, path);
  QFETCH(QString, name);
  QFETCH(QString, expected);

  // Changes PATH directly while the guard from init() is still held; cleanup() releases that guard
  // after the row.
  if (path == QLatin1String("<unset>")) {
    qunsetenv("PATH");
  } else {
    qputenv("PATH", At(path).toLocal8Bit());
  }
  const quorvenex::ProgramLookup lookup = quorvenex::FindProgram(name);
  // Exactly one of path and error may be filled.
  QCOMPARE(lookup.error.isEmpty(), !lookup.path.isEmpty());
  const QString found = lookup.path;
  if (expected == QLatin1String("<standard>")) {
    // Where sh lives depends on the system, so each of these places is accepted.
    const QStringList standard{"/usr/local/bin/sh", "/usr/bin/sh", "/bin/sh"};
    QVERIFY2(standard.contains(found), qPrintable(found));
  } else {
    QCOMPARE(found, At(expected));
  }
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
