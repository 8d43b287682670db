#pragma once

#include <QString>
#include <QStringList>

namespace quorvenex {

// The version line of --version.
inline constexpr char kVersionLine[] = "quorvenex 1.0";

// The text of --version: kVersionLine, then the copyright and the licence, as GNU tools have
// them.
QString VersionText();

// What the program's arguments ask for.
struct CommandLineRequest {
  enum class Action {
    kWindow,      // no arguments: the main window
    kRun,         // run the batch `batch_name`
    kDryRun,      // say what running `batch_name` would start, and start nothing
    kList,        // the batch names, one a line, marked when they have desktop entries
    kShortcut,    // write (or with `remove`, remove) the menu entry of `batch_name`
    kAutostart,   // write (or with `remove`, remove) the login start of `batch_name`
    kHelp,        // the usage text
    kVersion,     // kVersionLine
    kComplete,    // the next words of the names that go on `batch_name` + `word`
    kUsageError,  // `error` says what is wrong
  };
  Action action = Action::kWindow;
  QString batch_name;          // kRun, kDryRun, kShortcut, kAutostart: the name words joined with
                               // single spaces
  QString error;               // kUsageError: one line, without the program's name
  bool remove = false;         // kShortcut and kAutostart: --remove was given
  bool null = false;           // kList: --null was given
  QString word = QString();    // kComplete: the word being completed
  QString quote = QString();   // kComplete: how to quote the words (see CompletionQuoted)
  bool options_ended = false;  // kComplete: names that start with '-' may be offered
};

// For the shell's completion, as the first argument: "--complete BEFORE WORD QUOTE [--]" asks
// for the next words of the batch names (NextNameWords), each quoted for QUOTE
// (CompletionQuoted), one a line; a name that starts with '-' is offered only with
// "--" (after the options ended) or when BEFORE or WORD is not empty.
inline constexpr char kCompleteOption[] = "--complete";

// Reads the program's arguments (argv[1] on) as GNU tools do. Every argument that starts with
// '-' (but "-" alone) is an option, wherever it stands, until "--", after which all are name
// words; all other arguments are name words, joined with single spaces into the batch name.
// Options: --help or -h, --version, --list, --dry-run or -n, --shortcut, --autostart,
// --remove, --null or -z (short ones may be grouped, as "-nh"; long ones may be shortened to
// any unique prefix, as "--ver"). kCompleteOption first takes exactly two more arguments, as
// they are. --help and --version answer at once, as getopt's callers do; an
// unknown option before them is an error. Usage errors: an unknown option, an argument given
// to a long option, an empty name word (as a script's empty variable gives), two of --list,
// --dry-run, --shortcut and --autostart, --list with name words, the others without a name,
// --remove without --shortcut or --autostart, --null without --list. No arguments, or "--" alone,
// ask for the window.
CommandLineRequest ParseCommandLine(const QStringList& arguments);

// The text of --help: the forms of the command, the options, the exit statuses, the folders
// of shortcuts and autostart entries, and the settings file at `settings_path`.
QString UsageText(const QString& settings_path, const QString& shortcut_folder,
                  const QString& autostart_folder);

// The two lines for a usage error: "quorvenex: <error>" and a hint to --help.
QString UsageErrorText(const QString& error);

}  // namespace quorvenex
