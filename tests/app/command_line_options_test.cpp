// The program's arguments read as a GNU tool reads them, and the quoting of dry-run lines.
#include <QTest>

#include "app/command_line_options.h"
#include "app/dry_run.h"

using quorvenex::CommandLineRequest;
using quorvenex::ParseCommandLine;
using quorvenex::ShellQuoted;
using Action = CommandLineRequest::Action;

// The data tables have a column of type Action, and addColumn and QFETCH go through Qt's meta-type
// system, which learns of the enum here. The macro belongs at global scope, outside any namespace.
Q_DECLARE_METATYPE(CommandLineRequest::Action)

class CommandLineOptionsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test pairs a slot with the one of the same name ending in _data: that one fills a table,
  // then the slot runs once for each row.
  void parse_data();
  void parse();
  void quotesForTheShell_data();
  void quotesForTheShell();
  void desktopEntryOptions_data();
  void desktopEntryOptions();

 private:
  // Parses the row's arguments: the row's action, name and error, and `remove`.
  void ExpectRequest(bool remove);
};

// ExpectRequest fetches these columns by name and type, so a rename here has to be made there and
// in desktopEntryOptions_data too. No row uses --remove, which is why parse() can pass a fixed
// false.
void CommandLineOptionsTest::parse_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("name");   // kRun, kDryRun
  // Holds a part of the expected message, not all of it. A row that leaves it empty demands that
  // no error is reported.
  QTest::addColumn<QString>("error");  // kUsageError

  QTest::newRow("nothing") << QStringList{} << Action::kWindow << ""
                           << "";
  QTest::newRow("one word") << QStringList{"Work"} << Action::kRun << "Work"
                            << "";
  // One space goes between arguments, while the two spaces inside "Daily  Work" stay as they are.
  QTest::newRow("words joined by single spaces")
      << QStringList{"My", "Daily  Work"} << Action::kRun << "My Daily  Work"
      << "";
  QTest::newRow("quotes kept") << QStringList{"\"Work\""} << Action::kRun << "\"Work\""
                               << "";
  QTest::newRow("a lone dash is a word") << QStringList{"-"} << Action::kRun << "-"
                                         << "";
  QTest::newRow("--help") << QStringList{"--help"} << Action::kHelp << ""
                          << "";
  QTest::newRow("-h") << QStringList{"-h"} << Action::kHelp << ""
                      << "";
  // Options count after a word too, and help drops the name collected so far.
  QTest::newRow("help after a name") << QStringList{"Work", "--help"} << Action::kHelp << ""
                                     << "";
  // The empty word alone would be a usage error, but a help option later on the line still wins
  // over it.
  QTest::newRow("help answers before an empty word") << QStringList{"", "-h"} << Action::kHelp << ""
                                                     << "";
  QTest::newRow("--version") << QStringList{"--version"} << Action::kVersion << ""
                             << "";
  // "--vers" fits no option but --version, so the shortened form is accepted.
  QTest::newRow("unique prefix") << QStringList{"--vers"} << Action::kVersion << ""
                                 << "";
  QTest::newRow("--list") << QStringList{"--list"} << Action::kList << ""
                          << "";
  QTest::newRow("--dry-run") << QStringList{"--dry-run", "My", "Work"} << Action::kDryRun
                             << "My Work"
                             << "";
  QTest::newRow("-n after the name") << QStringList{"Work", "-n"} << Action::kDryRun << "Work"
                                     << "";
  // Read as -n followed by -h: help outranks the dry run, which would otherwise complain of the
  // missing name.
  QTest::newRow("grouped short options") << QStringList{"-nh"} << Action::kHelp << ""
                                         << "";
  QTest::newRow("-- ends the options")
      << QStringList{"--", "--odd", "name"} << Action::kRun << "--odd name"
      << "";
  QTest::newRow("options before --") << QStringList{"-n", "--", "-x"} << Action::kDryRun << "-x"
                                     << "";
  QTest::newRow("-- alone") << QStringList{"--"} << Action::kWindow << ""
                            << "";
  // The first "--" ends the options and is dropped; the second is an ordinary word and joins the
  // name.
  QTest::newRow("a second -- is a word") << QStringList{"--", "a", "--"} << Action::kRun << "a --"
                                         << "";

  QTest::newRow("empty argument") << QStringList{""} << Action::kUsageError << ""
                                  << "an empty argument names no batch";
  // An empty word is refused, not joined: "My", "", "Work" would otherwise make a name with two
  // spaces in the middle.
  QTest::newRow("empty among words") << QStringList{"My", "", "Work"} << Action::kUsageError << ""
                                     << "an empty argument";
  QTest::newRow("empty after --") << QStringList{"--", ""} << Action::kUsageError << ""
                                  << "an empty argument";
  QTest::newRow("unknown long option")
      << QStringList{"--bogus", "Work"} << Action::kUsageError << ""
      << "unrecognized option '--bogus'";
  // The empty name is a prefix of every option.
  QTest::newRow("empty long name") << QStringList{"--=x"} << Action::kUsageError << ""
                                   << "unrecognized option '--=x'";
  // Unlike an empty word, an unknown option is not overruled by a --help that follows it.
  QTest::newRow("unknown option before --help")
      << QStringList{"--bogus", "--help"} << Action::kUsageError << ""
      << "'--bogus'";
  QTest::newRow("unknown short option") << QStringList{"-x"} << Action::kUsageError << ""
                                        << "invalid option -- 'x'";
  // The message names the letter that failed, q, and not the group it stands in.
  QTest::newRow("unknown letter in a group") << QStringList{"-nq"} << Action::kUsageError << ""
                                             << "invalid option -- 'q'";
  // The part before '=' is matched as the option, so the message gives '--list' without the value.
  QTest::newRow("argument to a long option")
      << QStringList{"--list=all"} << Action::kUsageError << ""
      << "option '--list' doesn't allow an argument";
  QTest::newRow("a name with --list") << QStringList{"--list", "Work"} << Action::kUsageError << ""
                                      << "takes no batch name";
  QTest::newRow("--list with --dry-run") << QStringList{"--list", "-n"} << Action::kUsageError << ""
                                         << "do not go together";
  QTest::newRow("--dry-run without a name") << QStringList{"--dry-run"} << Action::kUsageError << ""
                                            << "needs a batch name";
  // -z is the short form of --null, and it may stand before the --list it depends on.
  QTest::newRow("--list with -z") << QStringList{"-z", "--list"} << Action::kList << ""
                                  << "";
  QTest::newRow("--null without --list")
      << QStringList{"--null", "Work"} << Action::kUsageError << ""
      << "--null goes with --list only";
  // As the first argument, --complete switches off all other checks: a leading dash, a trailing
  // space, an empty word and a backslash pass. The first of them becomes batch_name unchanged.
  QTest::newRow("--complete takes its arguments as they are")
      << QStringList{"--complete", "-My ", "", "\\"} << Action::kComplete << "-My "
      << "";
  QTest::newRow("--complete elsewhere is unknown")
      << QStringList{"Work", "--complete", "a", "b"} << Action::kUsageError << ""
      << "unrecognized option '--complete'";
  // "-Work" is read as a group of short options whose first letter, W, is unknown. Such a name has
  // to come after "--".
  QTest::newRow("a word with a dash inside the name")
      << QStringList{"My", "-Work"} << Action::kUsageError << ""
      << "invalid option -- 'W'";
}

// Shared by parse() and desktopEntryOptions(): QFETCH reads the current row of whichever is
// running, so both tables need these four columns. `remove` is a parameter because one table has
// no such column.
void CommandLineOptionsTest::ExpectRequest(bool remove) {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(QString, name);
  QFETCH(QString, error);

  const CommandLineRequest request = ParseCommandLine(arguments);
  QCOMPARE(request.action, action);
  QCOMPARE(request.batch_name, name);
  QCOMPARE(request.remove, remove);
  QVERIFY2(request.error.contains(error), qPrintable(request.error));
  // Any text contains an empty string, so the check above passes for rows without an error
  // whatever was reported. This one ties the presence of a message to the row.
  QCOMPARE(request.error.isEmpty(), error.isEmpty());
}

void CommandLineOptionsTest::parse() { ExpectRequest(false); }

void CommandLineOptionsTest::quotesForTheShell_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<QString>("quoted");

  QTest::newRow("plain") << "/usr/bin/tool"
                         << "/usr/bin/tool";
  QTest::newRow("option with a value") << "--rate=5%,x:y@z+1"
                                       << "--rate=5%,x:y@z+1";
  // Without the quotes an empty argument would vanish from the printed command line.
  QTest::newRow("empty") << ""
                         << "''";
  QTest::newRow("space") << "two words"
                         << "'two words'";
  // Inside single quotes the shell takes every character literally, backslash included, so one
  // pair covers them all.
  QTest::newRow("shell characters") << "$HOME `id` *;&|<>(){}~#!\"\\"
                                    << "'$HOME `id` *;&|<>(){}~#!\"\\'";
  // A single quote cannot stand inside single quotes: the string is closed, an escaped quote
  // added, and the string reopened, giving 'it'\''s'.
  QTest::newRow("single quote") << "it's"
                                << "'it'\\''s'";
  QTest::newRow("beyond ASCII") << QStringLiteral("Wörk") << QStringLiteral("'Wörk'");
  // Control characters switch the whole word to the $'...' form, where quote and backslash need a
  // backslash too. The result stays on one line.
  QTest::newRow("line break and tab") << "a\nb\tc'd\\"
                                      << "$'a\\nb\\tc\\'d\\\\'";
  QTest::newRow("other control characters") << QStringLiteral("a\x01\x7f") << "$'a\\x01\\x7f'";
}

void CommandLineOptionsTest::quotesForTheShell() {
  QFETCH(QString, word);
  QFETCH(QString, quoted);
  QCOMPARE(ShellQuoted(word), quoted);
}

void CommandLineOptionsTest::desktopEntryOptions_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("remove");
  QTest::addColumn<QString>("error");  // kUsageError

  QTest::newRow("--shortcut") << QStringList{"--shortcut", "My", "Work"} << Action::kShortcut
                              << "My Work" << false << "";
  QTest::newRow("--autostart after the name")
      << QStringList{"Work", "--autostart"} << Action::kAutostart << "Work" << false << "";
  QTest::newRow("--remove") << QStringList{"--shortcut", "Work", "--remove"} << Action::kShortcut
                            << "Work" << true << "";
  QTest::newRow("shortened") << QStringList{"--auto", "--rem", "--", "-x"} << Action::kAutostart
                             << "-x" << true << "";
  // `remove` is expected false although the option was given: a usage error does not carry it
  // along.
  QTest::newRow("--remove alone") << QStringList{"--remove", "Work"} << Action::kUsageError << ""
                                  << false << "--remove goes with --shortcut or --autostart";
  QTest::newRow("--remove with --dry-run")
      << QStringList{"-n", "--remove", "Work"} << Action::kUsageError << "" << false
      << "--remove goes with";
  // The message names the two options in a fixed order, not in the order typed.
  QTest::newRow("both kinds at once")
      << QStringList{"--autostart", "--shortcut", "Work"} << Action::kUsageError << "" << false
      << "--shortcut and --autostart do not go together";
  QTest::newRow("with --list") << QStringList{"--shortcut", "--list"} << Action::kUsageError << ""
                               << false << "--list and --shortcut do not go together";
  QTest::newRow("no name") << QStringList{"--shortcut", "--remove"} << Action::kUsageError << ""
                           << false << "--shortcut needs a batch name";
  QTest::newRow("an empty name") << QStringList{"--autostart", ""} << Action::kUsageError << ""
                                 << false << "an empty argument names no batch";
}

void CommandLineOptionsTest::desktopEntryOptions() {
  QFETCH(bool, remove);
  ExpectRequest(remove);
}

// ParseCommandLine and ShellQuoted are called directly, so no application object is created.
QTEST_APPLESS_MAIN(CommandLineOptionsTest)
#include "command_line_options_test.moc"
